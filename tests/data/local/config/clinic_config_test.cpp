#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QString kLri = QStringLiteral("\u2066");
const QString kPdi = QStringLiteral("\u2069");
const QString kToman = QStringLiteral("تومان");

struct Fixture {
    ClinicSession session;
    ClinicConfig config{session};
    int bumps = 0;
    Subscription sub = config.revision().changes().listen([this](const int &) { ++bumps; });
};

ClinicSettings row()
{
    return ClinicSettings(QStringLiteral("clinic-1"));
}

void expectDefaults(const ClinicConfig &c)
{
    EXPECT_FALSE(c.settings.has_value());
    EXPECT_FALSE(c.settingsAbsent);
    EXPECT_EQ(c.operatories, (QStringList{"Op 1", "Op 2", "Op 3", "Hygiene 1", "Hygiene 2"}));
    EXPECT_EQ(c.recallIntervalMonths, 6);
    EXPECT_EQ(c.reminderLeadDays, 1);
    EXPECT_EQ(c.inactiveAfterMonths, 18);
    EXPECT_EQ(c.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(c.dailyProductionGoal, 0);
    EXPECT_EQ(c.overdueBalanceDays, 60);
    EXPECT_TRUE(c.mutedAlertKinds.isEmpty());
    EXPECT_EQ(c.day(), (ClinicDay{8, 19, 0, 0}));
    EXPECT_TRUE(c.workingDays.isEmpty());
    EXPECT_EQ(c.toothNumbering, ToothNumberingSystem::fdi);
    EXPECT_EQ(c.onboarding, OnboardingProgress());
    EXPECT_TRUE(c.toothStatusColors.isEmpty());
    EXPECT_TRUE(c.visitStatusColors.isEmpty());
    EXPECT_TRUE(c.confirmationStatusColors.isEmpty());
    EXPECT_EQ(c.procedureCatalog, ProcedureCatalog::builtIn());
    EXPECT_TRUE(c.brandColorHex.isEmpty());
    EXPECT_TRUE(c.logoUrl.isEmpty());
    EXPECT_TRUE(c.documentLogoUrl.isEmpty());
    EXPECT_TRUE(c.defaultLocale.isEmpty());
    EXPECT_TRUE(c.defaultTimezone.isEmpty());
}

} // namespace

TEST(ClinicConfig, StartsAndClearsToTheDefaults)
{
    Fixture f;
    expectDefaults(f.config);
    EXPECT_EQ(f.config.revision().value(), 0);

    ClinicSettings s = row();
    s.operatories = {QStringLiteral("Chair A")};
    s.currencySymbol = kToman;
    s.toothNumbering = QStringLiteral("universal");
    s.brandColor = QStringLiteral("#112233");
    s.mutedAlertKinds = {QStringLiteral("low_stock")};
    f.config.apply(s);
    f.config.clear();
    expectDefaults(f.config);
    EXPECT_EQ(f.bumps, 2);
    EXPECT_EQ(f.config.revision().value(), 2);
}

TEST(ClinicConfig, OutOfRangeValuesKeepTheLastValidOne)
{
    Fixture f;
    ClinicSettings good = row();
    good.operatories = {QStringLiteral("Chair A"), QStringLiteral("Chair B")};
    good.recallIntervalMonths = 3;
    good.reminderLeadDays = 0;
    good.inactiveAfterMonths = 0;
    good.currencySymbol = QStringLiteral("€");
    good.dayStartHour = 9;
    good.dayEndHour = 17;
    f.config.apply(good);
    EXPECT_EQ(f.config.operatories, good.operatories);
    EXPECT_EQ(f.config.reminderLeadDays, 0);
    EXPECT_EQ(f.config.inactiveAfterMonths, 0);

    ClinicSettings bad = row();
    bad.operatories = {};
    bad.recallIntervalMonths = 0;
    bad.reminderLeadDays = -1;
    bad.inactiveAfterMonths = -5;
    bad.currencySymbol = QString();
    bad.dayStartHour = 20;
    bad.dayEndHour = 8;
    f.config.apply(bad);
    EXPECT_EQ(f.config.operatories, good.operatories);
    EXPECT_EQ(f.config.recallIntervalMonths, 3);
    EXPECT_EQ(f.config.reminderLeadDays, 0);
    EXPECT_EQ(f.config.inactiveAfterMonths, 0);
    EXPECT_EQ(f.config.currencySymbol, QStringLiteral("€"));
    EXPECT_EQ(f.config.dayStartHour, 9);
    EXPECT_EQ(f.config.dayEndHour, 17);
    EXPECT_EQ(f.config.settings->currencySymbol, QString()); // the row itself is held as given

    // after a clear the defaults are what stays
    f.config.clear();
    f.config.apply(bad);
    EXPECT_EQ(f.config.recallIntervalMonths, 6);
    EXPECT_EQ(f.config.reminderLeadDays, 1);
    EXPECT_EQ(f.config.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(f.config.day(), (ClinicDay{8, 19, 0, 0}));
}

TEST(ClinicConfig, DayHoursAreTakenOnlyAsAPair)
{
    const struct {
        int start, end;
        ClinicDay expected;
    } cases[] = {
        {20, 8, {8, 19, 13, 12}},  {0, 24, {0, 24, 13, 12}}, {-1, 5, {8, 19, 13, 12}},
        {10, 10, {8, 19, 13, 12}}, {7, 22, {7, 22, 13, 12}},
    };
    for (const auto &c : cases) {
        Fixture f;
        ClinicSettings s = row();
        s.dayStartHour = c.start;
        s.dayEndHour = c.end;
        s.breakStartHour = 13; // a break that ends before it starts is not this object's to judge
        s.breakEndHour = 12;
        f.config.apply(s);
        EXPECT_EQ(f.config.day(), c.expected) << c.start << "-" << c.end;
    }
}

TEST(ClinicConfig, CopiesTheOtherValuesAsTheyAre)
{
    Fixture f;
    ClinicSettings s = row();
    s.dailyProductionGoal = -100;
    s.overdueBalanceDays = -3;
    s.mutedAlertKinds = {QStringLiteral("low_stock"), QStringLiteral("low_stock"), QStringLiteral("urgent_request")};
    s.workingDays = {6, 7, 1};
    s.toothStatusColors = {{QStringLiteral("caries"), QStringLiteral("#FF0000")}};
    s.visitStatusColors = {{QStringLiteral("arrived"), QStringLiteral("#00FF00")}};
    s.confirmationStatusColors = {{QStringLiteral("confirmed"), QStringLiteral("#0000FF")}};
    s.onboardingJson = QStringLiteral("{\"wizard\":true}");
    s.logoUrl = QStringLiteral("https://cdn.example/logo.png");
    s.defaultLocale = QStringLiteral("fa");
    s.defaultTimezone = QStringLiteral("Asia/Tehran");
    f.config.apply(s);
    EXPECT_EQ(f.config.dailyProductionGoal, -100);
    EXPECT_EQ(f.config.overdueBalanceDays, -3);
    EXPECT_EQ(f.config.mutedAlertKinds, (QSet<QString>{"low_stock", "urgent_request"}));
    EXPECT_EQ(f.config.workingDays, (QList<int>{6, 7, 1}));
    EXPECT_EQ(f.config.toothStatusColors, s.toothStatusColors);
    EXPECT_EQ(f.config.visitStatusColors, s.visitStatusColors);
    EXPECT_EQ(f.config.confirmationStatusColors, s.confirmationStatusColors);
    EXPECT_TRUE(f.config.onboarding.wizardCompleted);
    EXPECT_EQ(f.config.logoUrl, *s.logoUrl);
    EXPECT_TRUE(f.config.documentLogoUrl.isEmpty());
    EXPECT_EQ(f.config.defaultLocale, QStringLiteral("fa"));
    EXPECT_EQ(f.config.defaultTimezone, QStringLiteral("Asia/Tehran"));

    for (const char *numbering : {"universal", "Universal", "fdi", ""}) {
        s.toothNumbering = QString::fromLatin1(numbering);
        f.config.apply(s);
        EXPECT_EQ(f.config.toothNumbering,
                  qstrcmp(numbering, "universal") == 0 ? ToothNumberingSystem::universal : ToothNumberingSystem::fdi)
            << numbering;
    }
}

TEST(ClinicConfig, RevisionAndTheAbsentMark)
{
    Fixture f;
    f.config.markSettingsAbsent();
    f.config.markSettingsAbsent();
    EXPECT_TRUE(f.config.settingsAbsent);
    EXPECT_EQ(f.bumps, 1);

    f.config.apply(row());
    EXPECT_FALSE(f.config.settingsAbsent);
    f.config.apply(row()); // nothing changed: still announced
    EXPECT_EQ(f.bumps, 3);
    f.config.markSettingsAbsent();
    EXPECT_FALSE(f.config.settingsAbsent);
    EXPECT_EQ(f.bumps, 3);

    f.config.clear();
    f.config.markSettingsAbsent();
    EXPECT_TRUE(f.config.settingsAbsent);
    EXPECT_EQ(f.bumps, 5);
}

TEST(ClinicConfig, MoneyInTheClinicsCurrency)
{
    const struct {
        QString symbol;
        bool fa;
        double amount;
        int decimals;
        QString expected;
    } cases[] = {
        {"$", false, -0.004, 2, "$0"},
        {"$", false, -0.0, 2, "$0"},
        {"$", false, -12.5, 2, "-$12.50"},
        {"$", false, 1234567, 2, "$1,234,567"},
        {"$", true, 1234.5, 2, QStringLiteral("$۱٬۲۳۴٫۵۰")},
        {kToman, false, 1500, 2, QStringLiteral("1,500 تومان")},
        {kToman, true, 1500, 2, QStringLiteral("۱٬۵۰۰ تومان")},
        {kToman, true, -2500, 0, QStringLiteral("-۲٬۵۰۰ تومان")},
        {"€", false, 3.456, 1, "€3.5"},
    };
    for (const auto &c : cases) {
        Fixture f;
        ClinicSettings s = row();
        s.currencySymbol = c.symbol;
        f.config.apply(s);
        EXPECT_EQ(f.config.money(c.fa, c.amount, c.decimals), c.expected) << c.symbol.toStdString() << c.amount;
    }
}

TEST(ClinicConfig, IsolatedMoneyWrapsOnlyALatinSymbolInPersian)
{
    Fixture f;
    EXPECT_FALSE(f.config.currencySymbolAfter());
    EXPECT_EQ(f.config.isolatedMoney(true, 12), kLri + QStringLiteral("$۱۲") + kPdi);
    EXPECT_EQ(f.config.isolatedMoney(false, 12), QStringLiteral("$12"));

    ClinicSettings s = row();
    s.currencySymbol = QStringLiteral("ریال");
    f.config.apply(s);
    EXPECT_TRUE(f.config.currencySymbolAfter());
    EXPECT_EQ(f.config.isolatedMoney(true, 12), QStringLiteral("۱۲ ریال"));
    EXPECT_EQ(f.config.isolatedMoney(false, 12), QStringLiteral("12 ریال"));

    // a symbol from the presentation-form block counts as Arabic script too
    s.currencySymbol = QStringLiteral("\uFDFC");
    f.config.apply(s);
    EXPECT_TRUE(f.config.currencySymbolAfter());
}

TEST(ClinicConfig, PhonesAndTeethTheClinicsWay)
{
    Fixture f;
    EXPECT_EQ(f.config.phone(QStringLiteral("09123456789")), QStringLiteral("0912 345 6789"));
    EXPECT_EQ(f.config.isolatedPhone(QStringLiteral("09123456789")), kLri + QStringLiteral("0912 345 6789") + kPdi);

    EXPECT_EQ(f.config.tooth(std::nullopt, false), QStringLiteral("—"));
    EXPECT_EQ(f.config.tooth(std::nullopt, true), QStringLiteral("—"));
    EXPECT_EQ(f.config.tooth(36, false), QStringLiteral("36"));
    EXPECT_EQ(f.config.tooth(36, true), QStringLiteral("۳۶"));

    ClinicSettings s = row();
    s.toothNumbering = QStringLiteral("universal");
    f.config.apply(s);
    EXPECT_EQ(f.config.tooth(18, false), QStringLiteral("1"));
    EXPECT_EQ(f.config.tooth(36, false), QStringLiteral("19"));
    EXPECT_EQ(f.config.tooth(36, true), QStringLiteral("۱۹"));
}

TEST(ClinicConfig, WorkingDaysBrandColourAndDocumentName)
{
    Fixture f;
    for (int d = 1; d <= 7; ++d)
        EXPECT_TRUE(f.config.worksOn(d)) << d;
    EXPECT_FALSE(f.config.brandColor().has_value());

    f.session.clinicName = QStringLiteral("  Session Dental  ");
    EXPECT_EQ(f.config.documentClinicName(), QStringLiteral("Session Dental"));

    ClinicSettings s = row();
    s.workingDays = {6, 7, 1, 2, 3};
    s.brandColor = QStringLiteral("#1A2B3C");
    s.clinicName = QStringLiteral("   ");
    f.config.apply(s);
    EXPECT_TRUE(f.config.worksOn(6));
    EXPECT_FALSE(f.config.worksOn(4));
    EXPECT_FALSE(f.config.worksOn(5));
    EXPECT_EQ(f.config.brandColor(), QColor(0x1A, 0x2B, 0x3C));
    EXPECT_EQ(f.config.documentClinicName(), QStringLiteral("Session Dental"));

    s.clinicName = QStringLiteral(" Row Dental ");
    s.brandColor = QStringLiteral("not a colour");
    f.config.apply(s);
    EXPECT_EQ(f.config.documentClinicName(), QStringLiteral("Row Dental"));
    EXPECT_FALSE(f.config.brandColor().has_value());
}

TEST(ClinicConfig, ProcedureCatalogueFollowsTheSettingsText)
{
    Fixture f;
    ClinicSettings s = row();
    s.procedureCatalogJson = QStringLiteral(
        R"({"fees":{"D0120":"150","D1110":0,"D2391":-4,"D7140":85.5},)"
        R"("custom":[{"code":"X1","name":"Night guard","tooth":true,"minutes":44.6},)"
        R"({"code":"","name":"no code"},{"code":"X2","name":""},7,{"code":"X3","name":"Whitening","minutes":"60"}]})");
    f.config.apply(s);
    const ProcedureCatalog &c = f.config.procedureCatalog;
    EXPECT_EQ(c.fees(), (QMap<QString, double>{{"D0120", 150.0}, {"D7140", 85.5}}));
    const auto guard = c.byCode(QStringLiteral("X1"));
    ASSERT_TRUE(guard.has_value());
    EXPECT_TRUE(guard->perTooth);
    EXPECT_EQ(guard->minutes, 45);
    EXPECT_EQ(guard->nameFa, QStringLiteral("Night guard"));
    EXPECT_EQ(c.minutesFor(QStringLiteral("X3")), 30);
    EXPECT_FALSE(c.byCode(QStringLiteral("X2")).has_value());
    EXPECT_EQ(c.displayName(QStringLiteral("ZZ"), true, QString()), QStringLiteral("ZZ"));
    EXPECT_EQ(c.displayName(QStringLiteral("ZZ"), true, QStringLiteral("Crown")), QStringLiteral("Crown"));
    EXPECT_EQ(c.displayName(QStringLiteral("X1"), true, QString()), QStringLiteral("Night guard"));
    EXPECT_EQ(c.displayName(QStringLiteral("D7140"), false, QString()), QStringLiteral("Tooth extraction"));
    EXPECT_EQ(c.displayName(QStringLiteral("D7140"), true, QString()), QStringLiteral("کشیدن دندان"));
    EXPECT_EQ(c.feeFor(QStringLiteral("D7140")), 85.5);

    f.config.clear();
    EXPECT_EQ(f.config.procedureCatalog.feeFor(QStringLiteral("D7140")), std::nullopt);
    EXPECT_EQ(f.config.procedureCatalog.displayName(QStringLiteral("X1"), true, QStringLiteral("Guard")),
              QStringLiteral("Guard"));

    for (const char *text : {"", "   ", "{broken", "[1,2]"}) {
        s.procedureCatalogJson = QString::fromLatin1(text);
        f.config.apply(s);
        EXPECT_EQ(f.config.procedureCatalog, ProcedureCatalog::builtIn()) << text;
    }
}
