#include "../billing/billing_fixture.h"

#include "domain/insurance/claim_builder.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::entry;
using orvik::test::localAt;
using orvik::test::testCatalog;

namespace {

TreatmentPlanItem planItem(const char *id, const char *code, std::optional<int> tooth, double fee,
                           const char *description = "")
{
    TreatmentPlanItem i;
    i.id = QString::fromLatin1(id);
    i.planId = QStringLiteral("plan");
    i.procedureCode = QString::fromLatin1(code);
    i.description = QString::fromUtf8(description);
    i.toothNumber = tooth;
    i.fee = fee;
    return i;
}

LedgerEntry charge(const char *id, double amount, const char *description, QDateTime date = localAt(2026, 4, 2, 10))
{
    LedgerEntry e = entry(id, "Charge", amount, std::move(date));
    e.description = QString::fromUtf8(description);
    return e;
}

ClaimLine line(const char *code, const char *description, double fee, std::optional<int> tooth = std::nullopt,
               std::optional<QString> source = std::nullopt)
{
    return {{QString::fromLatin1(code), QString::fromUtf8(description), fee, tooth}, std::move(source)};
}

QStringList sourcesOf(const QList<ClaimLine> &lines)
{
    QStringList out;
    for (const ClaimLine &l : lines)
        out.append(l.source.value_or(QStringLiteral("-")));
    return out;
}

InsuranceClaim storedClaim(const char *id, const QList<ClaimLine> &lines,
                           std::optional<QDateTime> serviceDay = std::nullopt)
{
    InsuranceClaim c = test::claim(id, "draft", std::nullopt);
    c.proceduresList = ClaimBuilder::encodeLines(lines);
    c.dateOfService = serviceDay;
    return c;
}

} // namespace

TEST(ClaimBuilder, CodecsOfStoredLines)
{
    const QString text =
        QStringLiteral(R"([{"code":"D2740","description":"Crown","fee":150.0,"tooth":16,"source":"tp-1"},)"
                       R"({"code":"","description":"Cleaning","fee":40.5},"D1110"])");
    const QList<ClaimLine> lines = ClaimBuilder::decodeLines(text);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(sourcesOf(lines), (QStringList{QStringLiteral("tp-1"), QStringLiteral("-"), QStringLiteral("-")}));
    EXPECT_EQ(lines[2].procedure.code, QStringLiteral("D1110"));
    EXPECT_EQ(lines[2].procedure.description, QString());
    EXPECT_EQ(lines[2].procedure.fee, 0.0);
    EXPECT_FALSE(lines[2].procedure.tooth);
    EXPECT_EQ(ClaimBuilder::encodeLines(
                  ClaimBuilder::decodeLines(QString(text).replace(QStringLiteral(",\"D1110\""), QString()))),
              QString(text).replace(QStringLiteral(",\"D1110\""), QString()))
        << "keys and their order round-trip";
    EXPECT_EQ(InsuranceClaim::encodeProcedures(InsuranceClaim::decodeProcedures(text)),
              QStringLiteral(R"([{"code":"D2740","description":"Crown","fee":150.0,"tooth":16},)"
                             R"({"code":"","description":"Cleaning","fee":40.5},)"
                             R"({"code":"D1110","description":"","fee":0.0}])"))
        << "procedures drop the source; fees are written as reals";

    const auto teeth =
        ClaimBuilder::decodeLines(QStringLiteral(R"([{"code":"A","tooth":16.0},{"code":"B","tooth":"16"}])"));
    ASSERT_EQ(teeth.size(), 2);
    EXPECT_EQ(teeth[0].procedure.tooth, 16);
    EXPECT_FALSE(teeth[1].procedure.tooth);
    EXPECT_EQ(ClaimBuilder::decodeLines(QStringLiteral(R"([{"code":"A","source":7}])"))[0].source, std::nullopt);

    for (const char *bad : {"", "  ", "not json", R"({"code":"A"})", R"(["A", 5])", R"([{"code":"A"},{"fee":"12"}])",
                            R"([{"description":7}])"})
        EXPECT_TRUE(ClaimBuilder::decodeLines(QString::fromLatin1(bad)).isEmpty()) << bad << ": all or nothing";
}

TEST(ClaimBuilder, LinesFromChargesAndPlanItems)
{
    const TreatmentPlanItem crown = planItem("i1", "D2740", 36, 900, "old text");
    struct Case {
        const char *name;
        LedgerEntry charge;
        std::optional<TreatmentPlanItem> item;
        ClaimProcedure want;
    };
    const Case cases[] = {
        {"item still in the plan: its code, the catalogue name, the charge's amount",
         charge("tp-i1", 750, "whatever"),
         crown,
         {QStringLiteral("D2740"), QStringLiteral("Porcelain crown"), 750, 36}},
        {"item gone: name and tooth read back, the single code of that name",
         charge("tp-gone", 750, "Porcelain crown · #36"),
         std::nullopt,
         {QStringLiteral("D2740"), QStringLiteral("Porcelain crown"), 750, 36}},
        {"item gone, the name alone: no tooth",
         charge("tp-gone", 40, " Cleaning "),
         std::nullopt,
         {QStringLiteral("D1110"), QStringLiteral("Cleaning"), 40, std::nullopt}},
        {"item gone, a name two codes share: no code",
         charge("tp-gone", 600, "Crown · #11"),
         std::nullopt,
         {QString(), QStringLiteral("Crown"), 600, 11}},
        {"item gone, a name not in the catalogue",
         charge("tp-gone", 10, "Night guard · #2"),
         std::nullopt,
         {QString(), QStringLiteral("Night guard"), 10, 2}},
        {"manual charge",
         charge("m1", 55, "Whitening · #3"),
         std::nullopt,
         {QString(), QStringLiteral("Whitening · #3"), 55, std::nullopt}},
    };
    for (const Case &c : cases) {
        const ClaimProcedure p = ClaimBuilder::fromLedgerCharge(c.charge, testCatalog(), c.item);
        EXPECT_EQ(p.code, c.want.code) << c.name;
        EXPECT_EQ(p.description, c.want.description) << c.name;
        EXPECT_EQ(p.fee, c.want.fee) << c.name;
        EXPECT_EQ(p.tooth, c.want.tooth) << c.name;
    }
    const ClaimProcedure fromItem = ClaimBuilder::fromTreatmentPlanItem(crown);
    EXPECT_EQ(fromItem.description, QStringLiteral("old text"));
    EXPECT_EQ(fromItem.fee, 900.0);

    // reversed charges are neither billable nor offered; plan items attach to their completion charges
    const QList<LedgerEntry> ledger = {charge("tp-i1", 750, "Porcelain crown · #36"), charge("m1", 55, "Whitening"),
                                       entry("rev-m1", "Adjustment", 55), entry("p", "Payment", 100),
                                       charge("tp-i9", 40, "Cleaning")};
    const QList<ClaimSource> sources =
        ClaimBuilder::billableSources(ledger, {planItem("i9", "D1110", std::nullopt, 40), crown});
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].id(), QStringLiteral("tp-i1"));
    EXPECT_EQ(sources[0].item->id, QStringLiteral("i1"));
    EXPECT_EQ(sources[1].item->id, QStringLiteral("i9"));
    const ClaimLine l = ClaimBuilder::lineFor(sources[0], testCatalog());
    EXPECT_EQ(l.source, QStringLiteral("tp-i1"));
    EXPECT_EQ(l.procedure.code, QStringLiteral("D2740"));

    const QList<ClaimLine> built = {line("", "Whitening", 55, std::nullopt, QStringLiteral("m1")),
                                    line("D2740", "Porcelain crown", 750, 36, QStringLiteral("tp-i1")),
                                    line("", "Typed", 5)};
    const QList<ClaimLine> back = ClaimBuilder::linesTakenBack(built, ledger);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].source, QStringLiteral("m1"));
    EXPECT_EQ(sourcesOf(ClaimBuilder::claimLinesTakenBack(storedClaim("k", built), ledger)),
              QStringList{QStringLiteral("m1")});
}

TEST(ClaimBuilder, LegacyLinesTakeTheirChargeWhenUnambiguous)
{
    const QDateTime dayOne = localAt(2026, 4, 1, 9);
    const QDateTime dayTwo = localAt(2026, 4, 8, 9);
    const QList<ClaimSource> twins = {{charge("c1", 100, "Scaling", dayOne), std::nullopt},
                                      {charge("c2", 100, "Scaling", dayTwo), std::nullopt}};
    const QList<ClaimLine> twoLines = {line("", "Scaling", 100), line("", " Scaling ", 100)};
    EXPECT_EQ(sourcesOf(ClaimBuilder::withLegacySources(twoLines, twins, testCatalog(), localAt(2026, 4, 1, 18))),
              (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(sourcesOf(ClaimBuilder::withLegacySources(twoLines, twins, testCatalog(), std::nullopt)),
              (QStringList{QStringLiteral("-"), QStringLiteral("-")}));
    EXPECT_EQ(sourcesOf(ClaimBuilder::withLegacySources(twoLines, twins, testCatalog(), localAt(2026, 4, 3))),
              (QStringList{QStringLiteral("-"), QStringLiteral("-")}))
        << "a service day on which neither falls";

    // A matches C1 (by the completion charge's description) and C2; B matches only C1 (by its catalogue line)
    const TreatmentPlanItem item1 = planItem("i1", "D1110", std::nullopt, 70, "Scale");
    const QList<ClaimSource> sources = {{charge("tp-i1", 80, "Cleaning"), item1},
                                        {charge("C2", 80, "Cleaning"), std::nullopt}};
    const QList<ClaimLine> aThenB = {line("", "Cleaning", 80), line("D1110", "Cleaning", 80)};
    EXPECT_EQ(sourcesOf(ClaimBuilder::withLegacySources(aThenB, sources, testCatalog(), std::nullopt)),
              (QStringList{QStringLiteral("C2"), QStringLiteral("tp-i1")}))
        << "B takes C1 in the first pass, A takes C2 in the second";
    const QList<ClaimLine> itemLine = {line("D1110", "Scale", 70)};
    EXPECT_EQ(sourcesOf(ClaimBuilder::withLegacySources(itemLine, sources, testCatalog(), std::nullopt)),
              QStringList{QStringLiteral("tp-i1")})
        << "a line written from the plan item";
    const QList<ClaimLine> twinsOfA = {line("", "Cleaning", 80), line("", "Cleaning", 80)};
    EXPECT_EQ(sourcesOf(ClaimBuilder::withLegacySources(twinsOfA, sources, testCatalog(), std::nullopt)),
              (QStringList{QStringLiteral("-"), QStringLiteral("-")}));

    // lines that name their charge keep it and take it out of play; nothing is removed or reordered
    const QList<ClaimLine> named = {line("", "Scaling", 100, std::nullopt, QStringLiteral("c2")),
                                    line("", "Scaling", 100), line("", "Unknown", 1)};
    EXPECT_EQ(sourcesOf(ClaimBuilder::withLegacySources(named, twins, testCatalog(), std::nullopt)),
              (QStringList{QStringLiteral("c2"), QStringLiteral("c1"), QStringLiteral("-")}));
    EXPECT_EQ(ClaimBuilder::withLegacySources(named, {}, testCatalog(), std::nullopt).size(), 3);
}

TEST(ClaimBuilder, WhichClaimsBillACharge)
{
    const QList<ClaimSource> sources = {{charge("c1", 100, "Scaling", localAt(2026, 4, 1)), std::nullopt},
                                        {charge("c2", 100, "Scaling", localAt(2026, 4, 8)), std::nullopt},
                                        {charge("c3", 30, "X-ray"), std::nullopt}};
    const InsuranceClaim legacy = storedClaim("old", {line("", "Scaling", 100)}, localAt(2026, 4, 8));
    const InsuranceClaim linked = storedClaim("new", {line("", "X-ray", 30, std::nullopt, QStringLiteral("c3"))});
    EXPECT_EQ(ClaimBuilder::billedSourceIds(legacy, sources, testCatalog()), QSet<QString>{QStringLiteral("c2")});
    EXPECT_EQ(ClaimBuilder::sourceIdsOf(legacy), QSet<QString>{});
    EXPECT_EQ(ClaimBuilder::sourceIdsOf(linked), QSet<QString>{QStringLiteral("c3")});

    const QList<InsuranceClaim> claims = {legacy, linked};
    EXPECT_EQ(ClaimBuilder::claimsBilling(QStringLiteral("c2"), claims, testCatalog(), std::nullopt, sources).size(), 1);
    EXPECT_TRUE(
        ClaimBuilder::claimsBilling(QStringLiteral("c2"), claims, testCatalog(), QStringLiteral("old"), sources).isEmpty())
        << "the claim being edited does not block its own charge";
    EXPECT_TRUE(ClaimBuilder::claimsBilling(QStringLiteral("c1"), claims, testCatalog(), std::nullopt, sources).isEmpty());
    EXPECT_EQ(
        ClaimBuilder::claimsBilling(QStringLiteral("c3"), claims, testCatalog(), QStringLiteral("old"), sources)[0].id,
        QStringLiteral("new"));
}

TEST(ClaimBuilder, ChargesByDay)
{
    const QList<ClaimSource> sources = {
        {charge("b", 1, "", localAt(2026, 4, 1, 11)), std::nullopt},
        {charge("z", 1, "", localAt(2026, 4, 8, 9)), std::nullopt},
        {charge("a", 1, "", localAt(2026, 4, 1, 11)), std::nullopt},
        {charge("c", 1, "", localAt(2026, 4, 1, 8)), std::nullopt},
        {charge("y", 1, "", localAt(2026, 3, 20, 9)), std::nullopt},
    };
    const auto idsOf = [](const ClaimSourceDay &d) {
        QStringList ids;
        for (const ClaimSource &s : d.sources)
            ids.append(s.id());
        return ids;
    };
    const QList<ClaimSourceDay> days = ClaimBuilder::byDay(sources, localAt(2026, 4, 1, 16));
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].day, QDate(2026, 4, 1));
    EXPECT_TRUE(days[0].isServiceDay);
    EXPECT_EQ(idsOf(days[0]), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(days[1].day, QDate(2026, 4, 8));
    EXPECT_EQ(days[2].day, QDate(2026, 3, 20));
    EXPECT_FALSE(days[1].isServiceDay || days[2].isServiceDay);

    const QList<ClaimSourceDay> noCharges = ClaimBuilder::byDay(sources, localAt(2026, 5, 1));
    ASSERT_EQ(noCharges.size(), 3);
    EXPECT_EQ(noCharges[0].day, QDate(2026, 4, 8));
    EXPECT_EQ(noCharges[1].day, QDate(2026, 4, 1));
    EXPECT_EQ(noCharges[2].day, QDate(2026, 3, 20));
    for (const ClaimSourceDay &d : noCharges)
        EXPECT_FALSE(d.isServiceDay);

    const QList<ClaimLine> lines = {line("", "typed", 1), line("", "x", 1, std::nullopt, QStringLiteral("gone")),
                                    line("", "x", 1, std::nullopt, QStringLiteral("y")),
                                    line("", "x", 1, std::nullopt, QStringLiteral("z"))};
    EXPECT_EQ(ClaimBuilder::serviceDayOf(lines, sources), QDate(2026, 3, 20));
    EXPECT_FALSE(ClaimBuilder::serviceDayOf({lines[0], lines[1]}, sources));
}

TEST(ClaimBuilder, SplitToSave)
{
    const QList<ClaimProcedure> procedures = {{QStringLiteral("D1110"), QStringLiteral("Cleaning"), 40, std::nullopt}};
    InsuranceClaim stored = test::claim("k", "draft", 28);
    stored.patientShare = 12;
    stored.payerId = QStringLiteral("asia");
    stored.referralCeiling = 500;
    stored.memberId = QStringLiteral("old number");
    stored.proceduresList = QStringLiteral(R"([{"code":"D1110","description":"Cleaning","fee":40,"source":"c1"}])");
    const ClaimSplit kept{28.0, 12.0};
    const std::optional<QString> asia = QStringLiteral("asia");

    InsuranceEstimate estimate;
    estimate.insurerTotal = 30;
    estimate.patientTotal = 10;
    EXPECT_EQ(ClaimBuilder::splitToSave(estimate, stored, procedures, asia, 500.0), (ClaimSplit{30.0, 10.0}));
    EXPECT_EQ(ClaimBuilder::splitToSave(std::nullopt, stored, procedures, asia, 500.0), kept)
        << "only the date or member number changed";

    QList<ClaimProcedure> otherFee = procedures;
    otherFee[0].fee = 45;
    EXPECT_EQ(ClaimBuilder::splitToSave(std::nullopt, stored, otherFee, asia, 500.0), ClaimSplit{});
    EXPECT_EQ(ClaimBuilder::splitToSave(std::nullopt, stored, procedures, QStringLiteral("dana"), 500.0), ClaimSplit{});
    EXPECT_EQ(ClaimBuilder::splitToSave(std::nullopt, stored, procedures, asia, std::nullopt), ClaimSplit{});
    EXPECT_EQ(ClaimBuilder::splitToSave(std::nullopt, std::nullopt, procedures, asia, 500.0), ClaimSplit{});

    InsuranceClaim noPayer = stored;
    noPayer.payerId.reset();
    noPayer.referralCeiling.reset();
    EXPECT_EQ(ClaimBuilder::splitToSave(std::nullopt, noPayer, procedures, std::nullopt, std::nullopt), kept)
        << "both absent count as equal";
    InsuranceClaim noShare = stored;
    noShare.insurerShare.reset();
    EXPECT_EQ(ClaimBuilder::splitToSave(std::nullopt, noShare, procedures, asia, 500.0), ClaimSplit{});
}

TEST(ClaimBuilder, TypedFeesAndPayerNames)
{
    struct Fee {
        const char *text;
        std::optional<double> fee;
    };
    for (const Fee &f : {Fee{"0", 0.0}, Fee{"1,250,000", 1250000.0}, Fee{"۱۲٫۵", 12.5}, Fee{"-5", std::nullopt},
                         Fee{"abc", std::nullopt}, Fee{"", std::nullopt}})
        EXPECT_EQ(ClaimBuilder::customLineFee(QString::fromUtf8(f.text)), f.fee) << f.text;

    struct Name {
        const char *typed;
        std::optional<QString> id;
    };
    const Name names[] = {
        {"  asia   INSURANCE ", QStringLiteral("asia")},
        {"Social Security (Tamin Ejtemaei)", QStringLiteral("tamin")},
        {"تأمین\u200Cاجتماعی", QStringLiteral("tamin")},
        {"تأمیناجتماعی", QStringLiteral("tamin")}, // joiners do not count in the key
        {"بيمه  دانا", QStringLiteral("dana")}, // Arabic yeh, doubled blank
        {"Clinic Mutual", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Name &n : names)
        EXPECT_EQ(ClaimBuilder::catalogPayerIdForName(QString::fromUtf8(n.typed)), n.id) << n.typed;
}
