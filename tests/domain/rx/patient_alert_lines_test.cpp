#include "domain/rx/patient_alert_lines.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

PatientAlert alert(const char16_t *label, const char *severity)
{
    return {QStringLiteral("a"), QStringLiteral("p"), u(label), QString::fromUtf8(severity), QDateTime()};
}

IntakeForm intakeWith(const char16_t *allergies)
{
    IntakeForm i;
    i.id = QStringLiteral("i");
    i.status = QStringLiteral("completed");
    i.allergies = u(allergies);
    return i;
}

const QDateTime kNow(QDate(2026, 12, 17), QTime(9, 0));

} // namespace

TEST(DocumentAlertSummary, AlertsFirstAndOnlyWhatNoAlertSays)
{
    const PatientAlertSummary s =
        documentAlertSummary({alert(u"Diabetic", "info"), alert(u"Penicillin allergy", "critical"), alert(u"  ", "warning"),
                              alert(u"Bleeds easily", "warning")},
                             false, intakeWith(u"penicillin; latex"), kNow, std::nullopt);
    EXPECT_EQ(s.alertLines, (QStringList{u(u"Penicillin allergy"), u(u"Bleeds easily"), u(u"Diabetic")}));
    EXPECT_EQ(s.safetyLine, u(u"latex"));
    EXPECT_FALSE(s.noKnownAllergies);
    EXPECT_FALSE(s.isEmpty());
}

TEST(DocumentAlertSummary, ALongerStatementTakesThePlaceOfTheShorter)
{
    const PatientAlertSummary s =
        documentAlertSummary({}, false, intakeWith(u"aspirin, codeine, aspirin allergy"), kNow, std::nullopt);
    EXPECT_EQ(s.safetyLine, u(u"aspirin allergy; codeine"));
}

TEST(DocumentAlertSummary, PersianPartsJoinWithTheArabicSemicolon)
{
    Patient p;
    p.medicalHistoryNotes = u(u"حساسیت به لاتکس");
    const PatientAlertSummary s = documentAlertSummary({}, true, intakeWith(u"پنی\u200Cسیلین"), kNow, p);
    ASSERT_TRUE(s.safetyLine);
    EXPECT_TRUE(s.safetyLine->contains(u(u"؛ "))) << s.safetyLine->toStdString();
    EXPECT_TRUE(s.safetyLine->contains(u(u"لاتکس")));
}

TEST(DocumentAlertSummary, NoKnownAllergiesOnlyWithNothingElseOnFile)
{
    const PatientAlertSummary none = documentAlertSummary({}, false, intakeWith(u"None"), kNow, std::nullopt);
    EXPECT_TRUE(none.noKnownAllergies);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(documentAlertSummary({alert(u"Asthma", "warning")}, false, intakeWith(u"None"), kNow, std::nullopt)
                     .noKnownAllergies);
    EXPECT_FALSE(documentAlertSummary({}, false, std::nullopt, kNow, std::nullopt).noKnownAllergies);
    EXPECT_TRUE(documentAlertSummary({}, false, std::nullopt, kNow, std::nullopt).isEmpty());
}
