#include "domain/settings/settings_schema.h"

#include "domain/entities/onboarding_progress.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QStringList keysOf(const QList<SettingSpec> &specs)
{
    QStringList keys;
    for (const SettingSpec &s : specs)
        keys.append(s.key);
    return keys;
}

QVariant i(qint64 n)
{
    return QVariant::fromValue<qint64>(n);
}

const ClinicSettings base{QStringLiteral("clinic-1")};

} // namespace

TEST(SettingsSchema, CatalogueGeneratedSpecsAndCards)
{
    const QStringList all = keysOf(SettingsSchema::all());
    ASSERT_EQ(all.size(), 30);
    EXPECT_EQ(all.first(), QStringLiteral("clinicName"));
    EXPECT_EQ(all.at(28), QStringLiteral("defaultTimezone"));
    EXPECT_EQ(all.last(), QStringLiteral("mutedAlertKinds"));
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 30);

    const QStringList generated = keysOf(SettingsSchema::generated());
    EXPECT_EQ(generated.size(), 26);
    for (const char *handMade : {"publicBookingEnabled", "publicBookingSlug", "brandColor", "defaultLocale"})
        EXPECT_FALSE(generated.contains(QString::fromUtf8(handMade))) << handMade;
    // The time zone sits with its section, after the overdue days.
    EXPECT_EQ(generated.indexOf(QStringLiteral("defaultTimezone")), 7);
    EXPECT_EQ(generated.at(8), QStringLiteral("operatories"));

    const auto &cards = SettingsSchema::generatedCards();
    ASSERT_EQ(cards.size(), 21);
    EXPECT_EQ(keysOf(cards.at(0)),
              (QStringList{QStringLiteral("clinicName"), QStringLiteral("clinicPhone"), QStringLiteral("clinicAddress")}));
    const auto dayHours = std::find_if(cards.begin(), cards.end(),
                                       [](const auto &c) { return c.first().card == QStringLiteral("dayHours"); });
    ASSERT_NE(dayHours, cards.end());
    EXPECT_EQ(keysOf(*dayHours),
              (QStringList{QStringLiteral("dayStartHour"), QStringLiteral("dayEndHour"),
                           QStringLiteral("breakStartHour"), QStringLiteral("breakEndHour")}));
    EXPECT_EQ(SettingsSchema::byKey(QStringLiteral("mutedAlertKinds")).options.size(), 7);
    EXPECT_EQ(SettingsSchema::byKey(QStringLiteral("focusCategories")).options.size(), 10);
    EXPECT_EQ(SettingsSchema::byKey(QStringLiteral("dailyProductionGoal")).max, 1'000'000'000'000LL);
}

TEST(SettingsSchema, DefaultsReadFromANewClinic)
{
    const struct {
        const char *key;
        QVariant expected;
    } rows[] = {
        {"clinicName", QString()},
        {"currencySymbol", QStringLiteral("$")},
        {"dailyProductionGoal", i(0)},
        {"overdueBalanceDays", i(60)},
        {"dayStartHour", i(8)},
        {"dayEndHour", i(19)},
        {"recallIntervalMonths", i(6)},
        {"reminderLeadDays", i(1)},
        {"inactiveAfterMonths", i(18)},
        {"toothNumbering", QStringLiteral("fdi")},
        {"billsInsurance", false},
        {"publicBookingEnabled", false},
        {"publicBookingSlug", QString()},
        {"brandColor", QString()},
        {"defaultLocale", QString()},
        {"focusCategories", QStringList()},
        {"workingDays", QVariantList()},
        {"operatories", QStringList()},
        {"mutedAlertKinds", SettingsSchema::alertKindOptions()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SettingsSchema::byKey(QString::fromUtf8(row.key)).read(base), row.expected) << row.key;
}

TEST(SettingsSchema, WritesClampAndNormalise)
{
    const struct {
        const char *key;
        QVariant written;
        QVariant stored;
    } rows[] = {
        {"reminderLeadDays", i(90), i(60)},
        {"reminderLeadDays", i(0), i(1)},
        {"recallIntervalMonths", i(121), i(120)},
        {"dayEndHour", i(0), i(1)},
        {"dayStartHour", i(24), i(23)},
        {"breakEndHour", i(30), i(24)},
        {"inactiveAfterMonths", i(-3), i(0)},
        {"dailyProductionGoal", QVariant(), i(0)},
        {"dailyProductionGoal", i(5'000'000'000'000LL), i(1'000'000'000'000LL)},
        {"overdueBalanceDays", QVariant(), i(60)},
        {"overdueBalanceDays", i(400), i(365)},
        {"toothNumbering", QStringLiteral("Universal"), QStringLiteral("fdi")},
        {"toothNumbering", QStringLiteral("universal"), QStringLiteral("universal")},
        {"clinicName", QStringLiteral("  Smile Clinic \n"), QStringLiteral("Smile Clinic")},
        {"clinicName", QVariant(), QString()},
        {"clinicPhone", QStringLiteral("\u200E۰۲۱ ۱۲۳۴ ۵۶۷۸ "), QStringLiteral("021 1234 5678")},
        {"brandColor", QStringLiteral("   "), QString()},
        {"brandColor", QStringLiteral(" #112233 "), QStringLiteral("#112233")},
        {"publicBookingEnabled", i(1), false},
        {"publicBookingEnabled", true, true},
        {"emailGreeting", QStringLiteral("  Dear patient "), QStringLiteral("Dear patient")},
        {"operatories", QVariantList{QStringLiteral("  Chair A "), QString(), 3},
         QStringList{QStringLiteral("Chair A"), QStringLiteral("3")}},
        {"workingDays", QVariantList{QStringLiteral("6"), 1, QStringLiteral("Mon")}, QVariantList{1, 6}},
        {"focusCategories", QStringList{QStringLiteral("perio"), QStringLiteral(" endo ")},
         QStringList{QStringLiteral("endo"), QStringLiteral("perio")}},
    };
    for (const auto &row : rows) {
        const QString key = QString::fromUtf8(row.key);
        const ClinicSettings written = SettingsSchema::put(base, key, row.written);
        EXPECT_EQ(SettingsSchema::byKey(key).read(written), row.stored)
            << row.key << " " << row.written.toString().toStdString();
    }

    // An unchanged stored value outside the bounds is kept.
    ClinicSettings odd = base;
    odd.reminderLeadDays = 75;
    EXPECT_EQ(SettingsSchema::put(odd, QStringLiteral("reminderLeadDays"), i(75)).reminderLeadDays, 75);
    EXPECT_EQ(SettingsSchema::put(odd, QStringLiteral("reminderLeadDays"), i(74)).reminderLeadDays, 60);

    // A blank optional text is stored absent.
    ClinicSettings branded = base;
    branded.brandColor = QStringLiteral("#000000");
    EXPECT_FALSE(SettingsSchema::put(branded, QStringLiteral("brandColor"), QStringLiteral(" ")).brandColor);

    // The e-mail texts and the onboarding flags land in their JSON columns.
    const ClinicSettings email =
        SettingsSchema::put(base, QStringLiteral("emailReplyTo"), QStringLiteral(" desk@clinic.ir "));
    EXPECT_EQ(email.reminderEmail.toJson(), QStringLiteral(R"({"replyTo":"desk@clinic.ir"})"));
    const ClinicSettings insured = SettingsSchema::put(base, QStringLiteral("billsInsurance"), true);
    EXPECT_EQ(insured.onboardingJson, QStringLiteral(R"({"insurance":true})"));
    ClinicSettings broken = base;
    broken.onboardingJson = QStringLiteral("{not json");
    EXPECT_EQ(SettingsSchema::byKey(QStringLiteral("focusCategories")).read(broken), QStringList());
    EXPECT_EQ(
        SettingsSchema::put(broken, QStringLiteral("focusCategories"), QStringList{QStringLiteral("ortho")}).onboardingJson,
        QStringLiteral(R"({"focus":["ortho"]})"));
    // Writing one onboarding setting keeps the rest of the progress.
    ClinicSettings progressed = base;
    progressed.onboardingJson = OnboardingProgress().markCompleted(OnboardingTask::team).toJson();
    EXPECT_EQ(SettingsSchema::put(progressed, QStringLiteral("billsInsurance"), true).onboardingJson,
              QStringLiteral(R"({"done":["team"],"insurance":true})"));
}

TEST(SettingsSchema, MutedAlertKindsAreEditedAsTheKindsThatStayOn)
{
    ClinicSettings s = base;
    s.mutedAlertKinds = {QStringLiteral("future_kind"), QStringLiteral("low_stock")};
    const QVariant on = SettingsSchema::byKey(QStringLiteral("mutedAlertKinds")).read(s);
    EXPECT_EQ(on.toStringList().size(), 6);
    EXPECT_FALSE(on.toStringList().contains(QStringLiteral("low_stock")));

    const ClinicSettings written =
        SettingsSchema::put(s, QStringLiteral("mutedAlertKinds"), QStringList{QStringLiteral("low_stock")});
    EXPECT_EQ(written.mutedAlertKinds,
              (QStringList{QStringLiteral("appointment_cancelled"), QStringLiteral("future_kind"),
                           QStringLiteral("lab_case_late"), QStringLiteral("medical_alert_today"),
                           QStringLiteral("overdue_balance"), QStringLiteral("unconfirmed_tomorrow"),
                           QStringLiteral("urgent_request")}));
    EXPECT_EQ(SettingsSchema::put(s, QStringLiteral("mutedAlertKinds"), SettingsSchema::alertKindOptions()).mutedAlertKinds,
              QStringList{QStringLiteral("future_kind")});
}

TEST(SettingsSchema, Problems)
{
    ClinicSettings good = base;
    good.operatories = {QStringLiteral("Chair 1")};
    good.workingDays = {6, 7, 1};
    EXPECT_TRUE(SettingsSchema::problems(good).isEmpty());

    const QString bmp200(200, QChar(0x0633));
    QString astral200; // 200 code points, 400 UTF-16 units
    for (int n = 0; n < 200; ++n)
        astral200 += QStringLiteral("\U0001F9B7");

    const struct {
        const char *name;
        std::function<void(ClinicSettings &)> change;
        std::optional<std::pair<QString, SettingProblem>> expected;
    } rows[] = {
        {"chair with a comma", [](ClinicSettings &s) { s.operatories = {QStringLiteral("A, B")}; },
         std::pair{QStringLiteral("operatories"), SettingProblem::comma}},
        {"no chairs", [](ClinicSettings &s) { s.operatories.clear(); },
         std::pair{QStringLiteral("operatories"), SettingProblem::empty}},
        {"chairs of 2001",
         [](ClinicSettings &s) {
             s.operatories = {QString(1000, QLatin1Char('a')), QString(999, QLatin1Char('b')), QStringLiteral("")};
         },
         std::pair{QStringLiteral("operatories"), SettingProblem::tooLong}},
        {"chairs of 2000",
         [](ClinicSettings &s) {
             s.operatories = {QString(1000, QLatin1Char('a')), QString(999, QLatin1Char('b'))};
         },
         std::nullopt},
        {"no working day", [](ClinicSettings &s) { s.workingDays.clear(); },
         std::pair{QStringLiteral("workingDays"), SettingProblem::empty}},
        {"blank currency", [](ClinicSettings &s) { s.currencySymbol = QStringLiteral("  "); },
         std::pair{QStringLiteral("currencySymbol"), SettingProblem::empty}},
        {"name of 201", [&](ClinicSettings &s) { s.clinicName = bmp200 + QLatin1Char('x'); },
         std::pair{QStringLiteral("clinicName"), SettingProblem::tooLong}},
        {"name of 200", [&](ClinicSettings &s) { s.clinicName = bmp200; }, std::nullopt},
        {"name of 200 astral", [&](ClinicSettings &s) { s.clinicName = astral200; }, std::nullopt},
        {"slug of 41", [](ClinicSettings &s) { s.publicBookingSlug = QString(41, QLatin1Char('s')); },
         std::pair{QStringLiteral("publicBookingSlug"), SettingProblem::tooLong}},
    };
    for (const auto &row : rows) {
        ClinicSettings s = good;
        row.change(s);
        const auto problems = SettingsSchema::problems(s);
        if (row.expected) {
            ASSERT_EQ(problems.size(), 1) << row.name;
            EXPECT_EQ(problems.first(), *row.expected) << row.name;
        } else {
            EXPECT_TRUE(problems.isEmpty()) << row.name;
        }
    }

    // Only changed values are checked against a previous row.
    ClinicSettings longName = good;
    longName.clinicName = QString(300, QLatin1Char('n'));
    ClinicSettings next = longName;
    next.doctorName = QStringLiteral("Dr. Parsa");
    EXPECT_TRUE(SettingsSchema::problems(next, longName).isEmpty());
    next.clinicName += QLatin1Char('!');
    EXPECT_EQ(SettingsSchema::problems(next, longName).size(), 1);
    // Problems come in catalogue order.
    ClinicSettings many = good;
    many.workingDays.clear();
    many.currencySymbol.clear();
    many.clinicName = QString(201, QLatin1Char('n'));
    const auto ordered = SettingsSchema::problems(many);
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].first, QStringLiteral("clinicName"));
    EXPECT_EQ(ordered[1].first, QStringLiteral("currencySymbol"));
    EXPECT_EQ(ordered[2].first, QStringLiteral("workingDays"));
}

TEST(SettingsSchema, DayWindowAndBreak)
{
    const struct {
        int start, end, breakStart, breakEnd;
        int nStart, nEnd, nBreakStart, nBreakEnd;
        std::optional<DayHoursProblem> problem;
    } rows[] = {
        {20, 8, 0, 0, 20, 21, 0, 0, DayHoursProblem::closesBeforeOpening},
        {10, 10, 0, 0, 10, 11, 0, 0, DayHoursProblem::closesBeforeOpening},
        {8, 19, 12, 13, 8, 19, 12, 13, std::nullopt},
        {8, 19, 7, 9, 8, 19, 0, 0, DayHoursProblem::breakOutsideDay},
        {8, 19, 13, 12, 8, 19, 0, 0, DayHoursProblem::breakIncomplete},
        {8, 19, 12, 0, 8, 19, 0, 0, DayHoursProblem::breakIncomplete},
        {8, 19, 20, 21, 8, 19, 0, 0, DayHoursProblem::breakOutsideDay},
        {8, 19, 0, 0, 8, 19, 0, 0, std::nullopt},
        {0, 24, 0, 5, 0, 24, 0, 5, std::nullopt},
        {23, 24, 0, 0, 23, 24, 0, 0, std::nullopt},
    };
    for (const auto &row : rows) {
        ClinicSettings s = base;
        s.dayStartHour = row.start;
        s.dayEndHour = row.end;
        s.breakStartHour = row.breakStart;
        s.breakEndHour = row.breakEnd;
        const ClinicSettings n = SettingsSchema::normalize(s);
        EXPECT_EQ(std::tuple(n.dayStartHour, n.dayEndHour, n.breakStartHour, n.breakEndHour),
                  std::tuple(row.nStart, row.nEnd, row.nBreakStart, row.nBreakEnd))
            << row.start << "-" << row.end << " break " << row.breakStart << "-" << row.breakEnd;
        EXPECT_EQ(SettingsSchema::dayHoursProblem(s), row.problem)
            << row.start << "-" << row.end << " break " << row.breakStart << "-" << row.breakEnd;
    }
}

TEST(SettingsSchema, UndeclaredKeysAndWrongValueTypesAreClearErrors)
{
    try {
        SettingsSchema::put(base, QStringLiteral("clinicColour"), QStringLiteral("x"));
        FAIL() << "expected an error";
    } catch (const SettingArgumentError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("No setting declared for \"clinicColour\" \u2014 add it to SettingsSchema.all"));
    }
    EXPECT_THROW(SettingsSchema::put(base, QStringLiteral("dayStartHour"), QStringLiteral("9")), SettingArgumentError);
    EXPECT_THROW(SettingsSchema::put(base, QStringLiteral("dayStartHour"), QVariant()), SettingArgumentError);
    EXPECT_THROW(SettingsSchema::put(base, QStringLiteral("dayStartHour"), 9.5), SettingArgumentError);
    EXPECT_THROW(SettingsSchema::put(base, QStringLiteral("clinicName"), 12), SettingArgumentError);
    EXPECT_THROW(SettingsSchema::put(base, QStringLiteral("operatories"), QStringLiteral("A,B")), SettingArgumentError);
    // problemFor never throws on odd values.
    EXPECT_EQ(SettingsSchema::byKey(QStringLiteral("clinicName")).problemFor(42), std::nullopt);
    EXPECT_EQ(SettingsSchema::byKey(QStringLiteral("currencySymbol")).problemFor(QStringLiteral(" ")),
              SettingProblem::empty);
    EXPECT_EQ(SettingsSchema::byKey(QStringLiteral("operatories")).problemFor(QStringLiteral("A")),
              SettingProblem::empty);
}
