#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_profile_rules.h"
#include "support/page_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QString kFsi = QStringLiteral("\u2068");
const QString kLri = QStringLiteral("\u2066");
const QString kPdi = QStringLiteral("\u2069");

Patient sara()
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Ahmadi");
    return p;
}

QString fakeIsolatedPhone(const QString &)
{
    return kLri + QStringLiteral("0912 345 6789") + kPdi;
}

} // namespace

TEST(PatientProfileRules, NameLineQuotesAnIsolatedPreferredName)
{
    const struct {
        const char *name;
        std::optional<QString> preferred;
        bool persian;
        QString expected;
    } rows[] = {
        {"English quotes and a middle dot", QStringLiteral("Sadi"), false,
         QStringLiteral("Sara Ahmadi · \u201C") + kFsi + QStringLiteral("Sadi") + kPdi + QStringLiteral("\u201D")},
        {"Persian guillemets and comma", QStringLiteral("Sadi"), true,
         QStringLiteral("Sara Ahmadi، \u00AB") + kFsi + QStringLiteral("Sadi") + kPdi + QStringLiteral("\u00BB")},
        {"a preferred name of blanks shows the full name only", QStringLiteral("   "), false, QStringLiteral("Sara Ahmadi")},
        {"no preferred name", std::nullopt, true, QStringLiteral("Sara Ahmadi")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Patient p = sara();
        p.preferredName = row.preferred;
        EXPECT_EQ(profileNameLine(p, row.persian), row.expected);
    }
}

TEST(PatientProfileRules, DetailLineJoinsAgeSexAndTheIsolatedPhone)
{
    test::PageHost en(QStringLiteral("en"));
    test::PageHost fa(QStringLiteral("fa"));
    const QDate today(2026, 5, 10);
    Patient p = sara();
    p.dateOfBirth = QDateTime(QDate(1991, 5, 10), QTime(0, 0));
    p.sex = QStringLiteral("female");
    p.phoneNumber = QStringLiteral("09123456789");
    const QString phone = kLri + QStringLiteral("0912 345 6789") + kPdi;
    EXPECT_EQ(profileDetailLine(*PatientsTexts::of(&en), p, today, fakeIsolatedPhone),
              QStringLiteral("35 yrs · Female · ") + phone);
    EXPECT_EQ(profileDetailLine(*PatientsTexts::of(&fa), p, today, fakeIsolatedPhone),
              QStringLiteral("۳۵ سال، زن، ") + phone);
    Patient baby = sara();
    baby.dateOfBirth = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    EXPECT_EQ(profileDetailLine(*PatientsTexts::of(&en), baby, today, fakeIsolatedPhone), QStringLiteral("1 yr"));
    EXPECT_EQ(profileDetailLine(*PatientsTexts::of(&en), sara(), today, fakeIsolatedPhone), QString());
    EXPECT_EQ(profileInitial(sara()), QStringLiteral("S"));
    Patient nameless = sara();
    nameless.firstName.clear();
    EXPECT_EQ(profileInitial(nameless), QStringLiteral("?"));
}

TEST(PatientProfileRules, BalanceFigureByTheHalfCentRule)
{
    const struct {
        const char *name;
        double balance;
        BalanceFigure expected;
    } rows[] = {
        {"0.004 counts as zero", 0.004, {.credit = false, .amount = 0.004, .warning = false}},
        {"-0.01 is a credit shown without its sign", -0.01, {.credit = true, .amount = 0.01, .warning = false}},
        {"0.01 is owed", 0.01, {.credit = false, .amount = 0.01, .warning = true}},
        {"-0.004 is no credit", -0.004, {.credit = false, .amount = -0.004, .warning = false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(balanceFigure(row.balance), row.expected);
    }
}

TEST(PatientProfileRules, GridColumnsHeldToTheirBounds)
{
    const struct {
        const char *name;
        int (*rule)(int);
        int width;
        int expected;
    } rows[] = {
        {"figures narrow", figureColumns, 299, 2},
        {"figures at 340", figureColumns, 340, 2},
        {"figures at 600", figureColumns, 600, 4},
        {"figures wide", figureColumns, 1500, 6},
        {"primary under 400", primaryTileColumns, 380, 2},
        {"primary at 650", primaryTileColumns, 650, 3},
        {"primary at 1000", primaryTileColumns, 1000, 4},
        {"groups narrow", groupTileColumns, 300, 2},
        {"groups at 720", groupTileColumns, 720, 3},
        {"groups at 1000", groupTileColumns, 1000, 4},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rule(row.width), row.expected);
    }
}

TEST(PatientProfileRules, PendingClaimsAreThoseWithTheInsurer)
{
    QList<InsuranceClaim> claims;
    for (const char *status : {"submitted", "sent", " Submitted ", "draft", "paid", "denied", "whatever"}) {
        InsuranceClaim c;
        c.status = QString::fromUtf8(status);
        claims << c;
    }
    EXPECT_EQ(pendingClaimCount(claims), 3);
}

TEST(PatientProfileRules, InactiveHintForAnActivePatientAtTheThreshold)
{
    const QDateTime now(QDate(2026, 7, 15), QTime(10, 0));
    const QDateTime eighteenMonthsAgo(QDate(2025, 1, 15), QTime(9, 0));
    const struct {
        const char *name;
        QString status;
        std::optional<QDateTime> next;
        int threshold;
        std::optional<int> expected;
    } rows[] = {
        {"exactly at the threshold", QStringLiteral("active"), std::nullopt, 18, 18},
        {"a visit booked", QStringLiteral("active"), now.addDays(3), 18, std::nullopt},
        {"the setting at 0", QStringLiteral("active"), std::nullopt, 0, std::nullopt},
        {"an inactive patient", QStringLiteral("inactive"), std::nullopt, 18, std::nullopt},
        {"not yet at a higher threshold", QStringLiteral("active"), std::nullopt, 19, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Patient p = sara();
        p.status = row.status;
        EXPECT_EQ(inactiveHintMonths(p, eighteenMonthsAgo, row.next, now, row.threshold), row.expected);
    }
}

TEST(PatientProfileRules, TodaysVisitLineNamesTheToothAndIsolatesTheDescription)
{
    test::PageHost en(QStringLiteral("en"));
    test::PageHost fa(QStringLiteral("fa"));
    const QString filling = kFsi + QStringLiteral("Composite filling") + kPdi;
    EXPECT_EQ(todaysVisitLineText(*PatientsTexts::of(&en), QStringLiteral("16"), QStringLiteral("Composite filling")),
              QStringLiteral("Tooth 16 · ") + filling);
    EXPECT_EQ(todaysVisitLineText(*PatientsTexts::of(&en), QStringLiteral("3"), QStringLiteral("Composite filling")),
              QStringLiteral("Tooth 3 · ") + filling);
    EXPECT_EQ(todaysVisitLineText(*PatientsTexts::of(&fa), QStringLiteral("۳"), QStringLiteral("Composite filling")),
              QStringLiteral("دندان ۳، ") + filling);
    EXPECT_EQ(todaysVisitLineText(*PatientsTexts::of(&en), std::nullopt, QStringLiteral("Composite filling")), filling);
    EXPECT_EQ(todaysVisitEmptyKind(PlanProgress::allDone, true), TodaysVisitEmpty::allDone);
    EXPECT_EQ(todaysVisitEmptyKind(PlanProgress::nothingDone, true), TodaysVisitEmpty::nothingLeft);
    EXPECT_EQ(todaysVisitEmptyKind(PlanProgress::nothingDone, false), TodaysVisitEmpty::noPlan);
}

TEST(PatientProfileRules, AlertSeveritiesLooksAndLabels)
{
    test::PageHost en(QStringLiteral("en"));
    test::PageHost fa(QStringLiteral("fa"));
    const struct {
        const char *severity;
        AlertSeverityLook look;
        const char *english;
        const char *persian;
    } rows[] = {
        {"critical", AlertSeverityLook::critical, "Critical", "بحرانی"},
        {"warning", AlertSeverityLook::warning, "Warning", "هشدار"},
        {"info", AlertSeverityLook::info, "Info", "اطلاع"},
        {"severe", AlertSeverityLook::info, "Warning", "هشدار"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.severity);
        const QString severity = QString::fromUtf8(row.severity);
        EXPECT_EQ(alertSeverityLook(severity), row.look);
        EXPECT_EQ(alertSeverityLabel(*PatientsTexts::of(&en), severity), QString::fromUtf8(row.english));
        EXPECT_EQ(alertSeverityLabel(*PatientsTexts::of(&fa), severity), QString::fromUtf8(row.persian));
    }
}

TEST(PatientProfileRules, AnAlertDifferingOnlyInFormIsADuplicate)
{
    PatientAlert latin;
    latin.label = QStringLiteral("Penicillin allergy");
    PatientAlert persian;
    persian.label = QStringLiteral("حساسیت به پنی\u200Cسیلین");
    const QList<PatientAlert> listed{latin, persian};
    const struct {
        const char *name;
        QString label;
        bool duplicate;
    } rows[] = {
        {"letter case", QStringLiteral("PENICILLIN ALLERGY"), true},
        {"Arabic letter forms", QStringLiteral("حساسيت به پني\u200Cسيلين"), true},
        {"diacritics", QStringLiteral("حَساسیت به پنی\u200Cسیلین"), true},
        {"tatweel", QStringLiteral("حساســیت به پنی\u200Cسیلین"), true},
        {"blanks", QStringLiteral("  Penicillin   allergy "), true},
        {"a non-joiner left out", QStringLiteral("حساسیت به پنیسیلین"), true},
        {"hyphen", QStringLiteral("Penicillin-allergy"), true},
        {"en dash", QStringLiteral("Penicillin\u2013allergy"), true},
        {"em dash", QStringLiteral("Penicillin\u2014allergy"), true},
        {"underscore", QStringLiteral("Penicillin_allergy"), true},
        {"brackets", QStringLiteral("(Penicillin) allergy"), true},
        {"full stop", QStringLiteral("Penicillin. allergy."), true},
        {"commas", QStringLiteral("Penicillin, allergy"), true},
        {"Persian comma", QStringLiteral("حساسیت، به پنی\u200Cسیلین"), true},
        {"ampersand", QStringLiteral("Penicillin & allergy"), true},
        {"slash", QStringLiteral("Penicillin/allergy"), true},
        {"plus", QStringLiteral("Penicillin+allergy"), true},
        {"another word", QStringLiteral("Penicillin allergies"), false},
        {"another alert", QStringLiteral("Latex"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(alertIsDuplicate(row.label, listed), row.duplicate);
    }
}

TEST(PatientProfileRules, AllergyLineOnlyForAnIntakeThatNamesAllergies)
{
    auto intake = [](const QString &allergies) {
        IntakeForm form;
        form.allergies = allergies;
        return std::optional<IntakeForm>(form);
    };
    EXPECT_EQ(allergyLine(std::nullopt), std::nullopt);
    EXPECT_EQ(allergyLine(intake(QStringLiteral("no known allergies"))), std::nullopt);
    EXPECT_EQ(allergyLine(intake(QStringLiteral("   "))), std::nullopt);
    EXPECT_EQ(allergyLine(intake(QStringLiteral("  Penicillin "))), QStringLiteral("Penicillin"));
    EXPECT_EQ(patientSummaryKey(QStringLiteral("c1"), QString(), QStringLiteral("p1")), QStringLiteral("c1||p1"));
}
