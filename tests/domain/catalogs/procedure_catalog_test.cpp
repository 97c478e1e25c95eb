#include "domain/catalogs/procedure_catalog.h"
#include "domain/settings/settings_schema.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvik;

namespace {

// The fixture is the catalogue transcribed as written, joiners left out; the code's Persian names carry
// their zero-width non-joiners, so names are compared without them.
QString bare(QString s)
{
    s.remove(QChar(0x200C));
    return s;
}

QJsonObject fixture()
{
    QFile f(test::sourcePath(QStringLiteral("domain/catalogs/fixtures/procedure_catalog.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

std::vector<std::string> codes(const QList<DentalProcedure> &procedures)
{
    std::vector<std::string> out;
    for (const DentalProcedure &p : procedures)
        out.push_back(p.code.toStdString());
    return out;
}

DentalProcedure custom(const char *code, const char *name, bool tooth, int minutes)
{
    DentalProcedure p;
    p.code = QString::fromUtf8(code);
    p.nameEn = QString::fromUtf8(name);
    p.nameFa = p.nameEn;
    p.perTooth = tooth;
    p.minutes = minutes;
    p.isCustom = true;
    return p;
}

} // namespace

TEST(ProcedureCatalog, BuiltInsAndCategoriesMatchTheTable)
{
    const QJsonObject table = fixture();
    const QJsonArray categories = table.value(QStringLiteral("categories")).toArray();
    ASSERT_EQ(procedureCategories().size(), categories.size());
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const QJsonObject row = categories[i].toObject();
        const ProcedureCategory c = procedureCategories()[i];
        EXPECT_EQ(procedureCategoryName(c), row.value(QStringLiteral("name")).toString()) << i;
        EXPECT_EQ(procedureCategoryLabel(c, false), row.value(QStringLiteral("en")).toString()) << i;
        EXPECT_EQ(bare(procedureCategoryLabel(c, true)), row.value(QStringLiteral("fa")).toString()) << i;
    }

    const QJsonArray rows = table.value(QStringLiteral("procedures")).toArray();
    const QList<DentalProcedure> &builtIns = ProcedureCatalog::builtIn().procedures();
    ASSERT_EQ(builtIns.size(), 62);
    ASSERT_EQ(builtIns.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const DentalProcedure &p = builtIns[i];
        const std::string at = std::to_string(i) + " " + p.code.toStdString();
        EXPECT_EQ(p.code, row.value(QStringLiteral("code")).toString()) << at;
        EXPECT_EQ(procedureCategoryName(p.category), row.value(QStringLiteral("category")).toString()) << at;
        EXPECT_EQ(p.nameEn, row.value(QStringLiteral("nameEn")).toString()) << at;
        EXPECT_EQ(bare(p.nameFa), row.value(QStringLiteral("nameFa")).toString()) << at;
        EXPECT_EQ(p.perTooth, row.value(QStringLiteral("perTooth")).toBool()) << at;
        EXPECT_EQ(p.minutes, row.value(QStringLiteral("minutes")).toInt()) << at;
        EXPECT_FALSE(p.isCustom) << at;
    }
    EXPECT_FALSE(ProcedureCatalog::builtIn().byCode(QStringLiteral("D9999")).has_value());
    EXPECT_TRUE(ProcedureCatalog::builtIn().fees().isEmpty());
    EXPECT_EQ(builtIns[1].name(true), QStringLiteral("معاینه دوره\u200Cای"));
    EXPECT_EQ(builtIns[1].name(false), QStringLiteral("Periodic check-up exam"));
}

TEST(ProcedureCatalog, ReadingTheSettingsText)
{
    for (const std::optional<QString> &blank :
         {std::optional<QString>(), std::optional(QString()), std::optional(QStringLiteral("   ")),
          std::optional(QStringLiteral("{x"))})
        EXPECT_EQ(ProcedureCatalog::fromSettingsJson(blank), ProcedureCatalog::builtIn());

    const ProcedureCatalog c = ProcedureCatalog::fromSettingsJson(QStringLiteral(
        R"({"fees":{"D0120":"150","D1110":0,"D2140":-3,"D2150":"abc","D2391":99.5,"7":12,"D2940":true},)"
        R"("custom":[{"code":"D2391","name":"House composite","minutes":44.6,"tooth":true},)"
        R"({"code":"X1","name":"Guard","minutes":"20"},{"code":"X2","name":"Big","minutes":1e12},)"
        R"({"code":7,"name":"Numbered","tooth":"yes","minutes":-2.5},{"name":"no code"},{"code":"X3"},"x"]})"));
    EXPECT_EQ(c.fees(),
              (QMap<QString, double>{
                  {QStringLiteral("D0120"), 150}, {QStringLiteral("D2391"), 99.5}, {QStringLiteral("7"), 12}}));
    EXPECT_EQ(c.feeFor(QStringLiteral("D0120")), 150);
    EXPECT_EQ(c.feeFor(QStringLiteral("D1110")), std::nullopt);

    ASSERT_EQ(c.procedures().size(), 66);
    EXPECT_EQ(codes(c.procedures().mid(62)), (std::vector<std::string>{"D2391", "X1", "X2", "7"}));
    const auto house = c.byCode(QStringLiteral("D2391"));
    ASSERT_TRUE(house);
    EXPECT_TRUE(house->isCustom);
    EXPECT_EQ(house->category, ProcedureCategory::adjunct);
    EXPECT_EQ(house->nameFa, QStringLiteral("House composite"));
    EXPECT_EQ(house->minutes, 45);
    EXPECT_TRUE(house->perTooth);
    EXPECT_EQ(c.procedures()[11].code, QStringLiteral("D2391")); // the built-in stays listed
    EXPECT_FALSE(c.procedures()[11].isCustom);
    EXPECT_EQ(c.minutesFor(QStringLiteral("X1")), 30);
    EXPECT_EQ(c.minutesFor(QStringLiteral("X2")), 30); // too large for an integer: unreadable
    EXPECT_EQ(c.minutesFor(QStringLiteral("7")), -3); // halves away from zero
    EXPECT_FALSE(c.byCode(QStringLiteral("7"))->perTooth);
    EXPECT_EQ(c.minutesFor(QStringLiteral("NOPE")), 30);
    EXPECT_EQ(c.displayName(QStringLiteral("D1110"), true, QString()), QStringLiteral("جرم\u200Cگیری و بروساژ"));
    EXPECT_EQ(c.displayName(QStringLiteral("D1110"), false, QStringLiteral("x")), QStringLiteral("Scaling & polishing"));
    EXPECT_EQ(c.displayName(QStringLiteral("NOPE"), false, QString()), QStringLiteral("NOPE"));
    EXPECT_EQ(c.displayName(QStringLiteral("NOPE"), true, QStringLiteral("Crown")), QStringLiteral("Crown"));
}

TEST(ProcedureCatalog, EditingTheSettingsText)
{
    const QString withExtra = QStringLiteral(
        R"({"theme":"x","custom":[{"code":"A"},{"code":"X1","name":"Old","color":"red","tooth":false,"minutes":10},)"
        R"({"code":"X1","name":"Second"}],"fees":{"D0120":150.0}})");
    const struct {
        const char *name;
        QString result;
        const char *expected;
    } cases[] = {
        {"a whole fee is written as an integer",
         ProcedureCatalog::withFee(std::nullopt, QStringLiteral("D0120"), 150.0), R"({"fees":{"D0120":150}})"},
        {"a fraction stays", ProcedureCatalog::withFee(QStringLiteral("{}"), QStringLiteral("D0120"), 99.5),
         R"({"fees":{"D0120":99.5}})"},
        {"a fee replaces in place", ProcedureCatalog::withFee(withExtra, QStringLiteral("D0120"), 200.0),
         R"({"theme":"x","custom":[{"code":"A"},{"code":"X1","name":"Old","color":"red","tooth":false,"minutes":10},)"
         R"({"code":"X1","name":"Second"}],"fees":{"D0120":200}})"},
        {"no fee on a code without one adds nothing",
         ProcedureCatalog::withFee(QStringLiteral(R"({"b":1, "a":[2]})"), QStringLiteral("D0120"), std::nullopt),
         R"({"b":1,"a":[2]})"},
        {"a zero fee removes it",
         ProcedureCatalog::withFee(QStringLiteral(R"({"fees":{"D0120":150,"D1110":9}})"), QStringLiteral("D0120"), 0.0),
         R"({"fees":{"D1110":9}})"},
        {"a large whole fee", ProcedureCatalog::withFee(std::nullopt, QStringLiteral("D1"), 2e15),
         R"({"fees":{"D1":2000000000000000.0}})"},
        {"replacing a custom entry keeps its keys and place",
         ProcedureCatalog::withCustom(withExtra, custom("X1", "New", true, 45)),
         R"({"theme":"x","custom":[{"code":"A"},{"code":"X1","name":"New","color":"red","tooth":true,"minutes":45},)"
         R"({"code":"X1","name":"Second"}],"fees":{"D0120":150.0}})"},
        {"a new custom entry goes last",
         ProcedureCatalog::withCustom(QStringLiteral("garbage"), custom("X9", "Nine", false, 30)),
         R"({"custom":[{"code":"X9","name":"Nine","tooth":false,"minutes":30}]})"},
        {"removing every entry of a code", ProcedureCatalog::withoutCustom(withExtra, QStringLiteral("X1")),
         R"({"theme":"x","custom":[{"code":"A"}],"fees":{"D0120":150.0}})"},
        {"removing without a custom list",
         ProcedureCatalog::withoutCustom(QStringLiteral(R"({"fees":{}})"), QStringLiteral("X1")), R"({"fees":{}})"},
        {"removing keeps elements that are not entries",
         ProcedureCatalog::withoutCustom(QStringLiteral(R"({"custom":[1,{"code":"X1"},"X1"]})"), QStringLiteral("X1")),
         R"({"custom":[1,"X1"]})"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, QString::fromUtf8(c.expected)) << c.name;

    // deleting a custom procedure on the services page: the entry, then its fee
    const QString deleted = ProcedureCatalog::withFee(
        ProcedureCatalog::withoutCustom(QStringLiteral(R"({"custom":[{"code":"X1","name":"A"}],"fees":{"X1":5}})"),
                                        QStringLiteral("X1")),
        QStringLiteral("X1"), std::nullopt);
    EXPECT_EQ(deleted, QStringLiteral(R"({"custom":[],"fees":{}})"));
    EXPECT_FALSE(ProcedureCatalog::fromSettingsJson(deleted).byCode(QStringLiteral("X1")));
}

TEST(ProcedureCatalog, SettingsTextsCompareByMeaning)
{
    const struct {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {R"({"fees":{"D0120":150}})", R"({"fees":{"D0120":150.0}})", true},
        {R"({"custom":[],"fees":{"D0120":150,"D1110":9}})", R"({"fees":{"D1110":9.0,"D0120":150},"custom":[]})", true},
        {R"({"fees":{"D0120":150}})", R"({"fees":{"D0120":151}})", false},
        {R"({"custom":[{"code":"A"},{"code":"B"}]})", R"({"custom":[{"code":"B"},{"code":"A"}]})", false},
        {R"({"fees":{}})", R"({"fees":{},"custom":[]})", false},
        {"broken", "", true},
        {"[1]", "{}", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProcedureCatalog::sameSettingsJson(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same)
            << c.a << " / " << c.b;
}

TEST(ProcedureCatalog, SearchByNameCodeAndCategory)
{
    const ProcedureCatalog c =
        ProcedureCatalog::fromSettingsJson(QStringLiteral(R"({"custom":[{"code":"HX-1","name":"Root polish"}]})"));
    EXPECT_EQ(codes(c.search(QStringLiteral("root canal"))),
              (std::vector<std::string>{"D3310", "D3320", "D3330", "D3346"}));
    EXPECT_EQ(codes(c.search(QStringLiteral("عصب کشی"))), (std::vector<std::string>{"D3310", "D3320", "D3330"}));
    EXPECT_EQ(codes(c.search(QStringLiteral("d2391"))), std::vector<std::string>{"D2391"});
    EXPECT_EQ(codes(c.search(QStringLiteral("hx1"))), std::vector<std::string>{"HX-1"});
    EXPECT_EQ(codes(c.search(QStringLiteral("root"), ProcedureCategory::adjunct)), std::vector<std::string>{"HX-1"});
    EXPECT_EQ(c.search(QString(), ProcedureCategory::pediatric).size(), 2);
    EXPECT_EQ(c.search(QStringLiteral("  ")).size(), 63);
}

TEST(ProcedureCatalog, FrequentProceduresToppedUpFromPreferredCategories)
{
    const QList<DentalProcedure> &all = ProcedureCatalog::builtIn().procedures();
    const QHash<QString, int> three{{QStringLiteral("D1110"), 5},
                                    {QStringLiteral("D0120"), 9},
                                    {QStringLiteral("D3330"), 2},
                                    {QStringLiteral("D7140"), 0}};
    EXPECT_EQ(codes(rankFrequent(all, three, {ProcedureCategory::endo})),
              (std::vector<std::string>{"D0120", "D1110", "D3330", "D3110", "D3220", "D3310", "D3320", "D3346"}));
    EXPECT_EQ(codes(rankFrequent(all, three, {})), (std::vector<std::string>{"D0120", "D1110", "D3330"}));
    EXPECT_EQ(codes(rankFrequent(all, {}, {ProcedureCategory::pediatric, ProcedureCategory::cosmetic})),
              (std::vector<std::string>{"D2930", "D1510", "D9972", "D9975"}));

    QHash<QString, int> ten;
    for (int i = 0; i < 10; ++i)
        ten.insert(all[i].code, 100 - i);
    EXPECT_EQ(codes(rankFrequent(all, ten, {ProcedureCategory::endo})),
              (std::vector<std::string>{"D0150", "D0120", "D0140", "D9310", "D0220", "D0274", "D0330", "D0367"}));
}

TEST(ProcedureCatalog, CategoriesByNameAndTheClinicFocus)
{
    EXPECT_EQ(procedureCategoriesByName({QStringLiteral("endo"), QStringLiteral("Endo"), QStringLiteral("x"),
                                         QStringLiteral("fixedProstho"), QStringLiteral("endo")}),
              (QList<ProcedureCategory>{ProcedureCategory::endo, ProcedureCategory::fixedProstho}));
    EXPECT_EQ(SettingsSchema::focusCategoryOptions(),
              (QStringList{QStringLiteral("restorative"), QStringLiteral("endo"), QStringLiteral("perio"),
                           QStringLiteral("surgery"), QStringLiteral("fixedProstho"),
                           QStringLiteral("removableProstho"), QStringLiteral("implant"), QStringLiteral("ortho"),
                           QStringLiteral("pediatric"), QStringLiteral("cosmetic")}));
}
