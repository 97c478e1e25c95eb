#include "domain/entities/confirmation_status.h"
#include "domain/entities/member_status.h"
#include "domain/entities/patient_sex.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/rx_status.h"
#include "domain/entities/series_frequency.h"
#include "domain/entities/tooth_status.h"
#include "domain/entities/user_role.h"
#include "domain/entities/visit_status.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
const std::optional<QString> missing;
std::optional<QString> t(const char16_t *s)
{
    return QString::fromUtf16(s);
}
} // namespace

TEST(VisitStatus, NormalisesSynonymsAndDefaults)
{
    const struct {
        std::optional<QString> raw;
        QString expected;
    } rows[] = {
        {t(u"  Checked-In "), VisitStatus::arrived},
        {t(u"No Show"), VisitStatus::noShow},
        {t(u"SEATED"), VisitStatus::inChair},
        {t(u"complete"), VisitStatus::completed},
        {t(u"checkout"), VisitStatus::checkedOut},
        {t(u"Canceled"), VisitStatus::cancelled},
        {t(u"in chair"), VisitStatus::inChair},
        {t(u"checked out"), VisitStatus::checkedOut},
        {t(u""), VisitStatus::scheduled},
        {missing, VisitStatus::scheduled},
        {t(u"rescheduled"), VisitStatus::scheduled},
    };
    for (const auto &row : rows)
        EXPECT_EQ(VisitStatus::normalize(row.raw), row.expected)
            << row.raw.value_or(QStringLiteral("<missing>")).toStdString();
    for (const QString &v : VisitStatus::values())
        EXPECT_EQ(VisitStatus::normalize(v), v);
}

TEST(VisitStatus, FlowPredicatesAndLegacyTexts)
{
    EXPECT_EQ(VisitStatus::next(t(u"confirmed")), VisitStatus::arrived);
    EXPECT_EQ(VisitStatus::next(missing), VisitStatus::arrived);
    EXPECT_EQ(VisitStatus::next(t(u"seated")), VisitStatus::completed);
    EXPECT_EQ(VisitStatus::next(t(u"completed")), VisitStatus::checkedOut);
    EXPECT_EQ(VisitStatus::next(t(u"checked_out")), std::nullopt);
    EXPECT_EQ(VisitStatus::next(t(u"no_show")), std::nullopt);
    EXPECT_EQ(VisitStatus::next(t(u"cancelled")), std::nullopt);

    // status -> arrived, terminal, counts as completed, legacy text
    const struct {
        const char16_t *raw;
        bool arrived, terminal, completed;
        const char *legacy;
    } rows[] = {
        {u"scheduled", false, false, false, "Scheduled"}, {u"confirmed", false, false, false, "Confirmed"},
        {u"checked_in", true, false, false, "Arrived"},   {u"in_chair", true, false, false, "Seated"},
        {u"completed", true, true, true, "Completed"},    {u"checked_out", true, true, true, "Checked Out"},
        {u"no-show", false, true, false, "No-Show"},      {u"cancelled", false, true, false, "Cancelled"},
        {u"whatever", false, false, false, "Scheduled"},
    };
    for (const auto &row : rows) {
        const auto raw = t(row.raw);
        EXPECT_EQ(VisitStatus::hasArrived(raw), row.arrived) << row.legacy;
        EXPECT_EQ(VisitStatus::isTerminal(raw), row.terminal) << row.legacy;
        EXPECT_EQ(VisitStatus::countsAsCompleted(raw), row.completed) << row.legacy;
        EXPECT_EQ(VisitStatus::toLegacy(raw), QString::fromUtf8(row.legacy));
    }

    const QDateTime now(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(waitMinutes(now.addSecs(-90), now), 1);
    EXPECT_EQ(waitMinutes(now.addSecs(-3600), now), 60);
    EXPECT_EQ(waitMinutes(now.addSecs(30), now), 0);
    EXPECT_EQ(waitMinutes(std::nullopt, now), 0);
}

TEST(ConfirmationStatus, NormaliseAndEffective)
{
    EXPECT_EQ(ConfirmationStatus::normalize(t(u"Left Message")), ConfirmationStatus::leftMessage);
    EXPECT_EQ(ConfirmationStatus::normalize(t(u"leftmessage")), ConfirmationStatus::leftMessage);
    EXPECT_EQ(ConfirmationStatus::normalize(t(u"cancelled-by-patient")), ConfirmationStatus::declined);
    EXPECT_EQ(ConfirmationStatus::normalize(t(u"decline")), ConfirmationStatus::declined);
    EXPECT_EQ(ConfirmationStatus::normalize(t(u"maybe")), ConfirmationStatus::unconfirmed);
    EXPECT_EQ(ConfirmationStatus::effective(t(u"sent"), t(u"confirmed")), ConfirmationStatus::confirmed);
    EXPECT_EQ(ConfirmationStatus::effective(t(u"declined"), t(u"confirmed")), ConfirmationStatus::declined);
    EXPECT_EQ(ConfirmationStatus::effective(missing, t(u"scheduled")), ConfirmationStatus::unconfirmed);
    EXPECT_EQ(ConfirmationStatus::effective(t(u"sent"), t(u"arrived")), ConfirmationStatus::sent);
}

TEST(PatientStatus, CleanUpKeepsBlanksAndHyphens)
{
    EXPECT_EQ(PatientStatus::normalize(t(u"Non Patient")), PatientStatus::active);
    EXPECT_EQ(PatientStatus::normalize(t(u"non-patient")), PatientStatus::nonPatient);
    EXPECT_EQ(PatientStatus::normalize(t(u"NONPATIENT")), PatientStatus::nonPatient);
    EXPECT_EQ(PatientStatus::normalize(t(u" Archived ")), PatientStatus::archived);
    EXPECT_EQ(PatientStatus::normalize(missing), PatientStatus::active);
    EXPECT_TRUE(PatientStatus::inWorkingSet(t(u"inactive")));
    EXPECT_TRUE(PatientStatus::inWorkingSet(missing));
    EXPECT_FALSE(PatientStatus::inWorkingSet(t(u"archived")));
    EXPECT_FALSE(PatientStatus::inWorkingSet(t(u"non_patient")));
}

TEST(PatientSex, NormalisesWordsInBothLanguages)
{
    const struct {
        std::optional<QString> raw;
        std::optional<QString> expected;
    } rows[] = {
        {t(u"Prefer not to say"), PatientSex::undisclosed},
        {t(u"ترجیح می\u200Cدهم نگویم"), PatientSex::undisclosed},
        {t(u"Other"), PatientSex::other},
        {t(u" M "), PatientSex::male},
        {t(u"آقا"), PatientSex::male},
        {t(u"خانم"), PatientSex::female},
        {t(u"Non-Binary"), PatientSex::nonBinary},
        {t(u"non binary"), PatientSex::nonBinary},
        {t(u"NB"), PatientSex::nonBinary},
        {t(u"x"), std::nullopt},
        {t(u"   "), std::nullopt},
        {missing, std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PatientSex::normalize(row.raw), row.expected)
            << row.raw.value_or(QStringLiteral("<missing>")).toStdString();

    EXPECT_EQ(PatientSex::modelLabel(t(u"non_binary")), QStringLiteral("non-binary"));
    EXPECT_EQ(PatientSex::modelLabel(t(u"f")), QStringLiteral("female"));
    EXPECT_EQ(PatientSex::modelLabel(t(u"other")), std::nullopt);
    EXPECT_EQ(PatientSex::modelLabel(t(u"undisclosed")), std::nullopt);
}

TEST(PatientSex, Labels)
{
    EXPECT_EQ(patientSexLabelFor(t(u"خانم"), false), QStringLiteral("Female"));
    EXPECT_EQ(patientSexLabelFor(t(u"F"), true), QStringLiteral("زن"));
    EXPECT_EQ(patientSexLabel(QStringLiteral("fa"), t(u"undisclosed")), QStringLiteral("ترجیح می\u200Cدهم نگویم"));
    EXPECT_EQ(patientSexLabel(QStringLiteral("en"), t(u"nb")), QStringLiteral("Non-binary"));
    EXPECT_EQ(patientSexLabel(QStringLiteral("fa"), t(u"other")), QStringLiteral("دیگر"));
    EXPECT_EQ(patientSexLabelFor(t(u"alien"), false), std::nullopt);
    EXPECT_EQ(patientSexLabelFor(missing, true), std::nullopt);
}

TEST(UserRoleAndMemberStatus, FromStrings)
{
    EXPECT_EQ(userRoleFromString(QStringLiteral("Admin")), UserRole::manager);
    EXPECT_EQ(userRoleFromString(QStringLiteral(" owner")), UserRole::receptionist); // not trimmed
    EXPECT_EQ(userRoleFromString(QStringLiteral("LAB_TECHNICIAN")), UserRole::lab);
    EXPECT_EQ(userRoleFromString(QStringLiteral("dentist")), UserRole::dentist);
    EXPECT_EQ(userRoleFromString(QStringLiteral("janitor")), UserRole::receptionist);
    for (UserRole role : allUserRoles())
        EXPECT_EQ(userRoleFromString(userRoleName(role)), role);
    EXPECT_EQ(allUserRoles().first(), UserRole::owner);
    EXPECT_EQ(allUserRoles().last(), UserRole::lab);

    EXPECT_EQ(memberStatusFromString(QStringLiteral("ACTIVE")), MemberStatus::active);
    EXPECT_EQ(memberStatusFromString(QStringLiteral("disabled")), MemberStatus::disabled);
    EXPECT_EQ(memberStatusFromString(QStringLiteral("pending")), MemberStatus::invited);
    EXPECT_EQ(memberStatusName(MemberStatus::disabled), QStringLiteral("disabled"));
}

TEST(ToothStatus, NormaliseAndPriority)
{
    EXPECT_EQ(ToothStatus::normalize(t(u"in progress")), ToothStatus::inProgress);
    EXPECT_EQ(ToothStatus::normalize(t(u"done")), ToothStatus::completed);
    EXPECT_EQ(ToothStatus::normalize(t(u"Proposed")), ToothStatus::planned);
    EXPECT_EQ(ToothStatus::normalize(t(u"accepted")), ToothStatus::inProgress);
    EXPECT_EQ(ToothStatus::normalize(t(u"watch")), ToothStatus::watch);
    EXPECT_EQ(ToothStatus::normalize(missing), ToothStatus::existing);
    EXPECT_EQ(ToothStatus::establishedPriority(t(u"PLANNED")), 0);
    EXPECT_EQ(ToothStatus::establishedPriority(t(u"complete")), 3);
    EXPECT_EQ(ToothStatus::establishedPriority(t(u"in-progress")), 2);
    EXPECT_EQ(ToothStatus::establishedPriority(t(u"bogus")), 1); // unknown reads as existing
    EXPECT_FALSE(ToothStatus::isEstablished(t(u"REFERRED")));
    EXPECT_TRUE(ToothStatus::isEstablished(t(u"EXISTING")));
}

TEST(RxStatusAndSeriesFrequency, Normalise)
{
    EXPECT_EQ(RxStatus::normalize(QStringLiteral("  Signed ")), RxStatus::signedStatus);
    EXPECT_EQ(RxStatus::normalize(QStringLiteral("final")), RxStatus::draft);
    EXPECT_EQ(RxStatus::normalizeLegacy(missing), RxStatus::signedStatus);
    EXPECT_EQ(RxStatus::normalizeLegacy(QString()), RxStatus::draft);
    EXPECT_EQ(SeriesFrequency::normalize(t(u"fortnightly")), SeriesFrequency::weekly);
    EXPECT_EQ(SeriesFrequency::normalize(t(u" Daily")), SeriesFrequency::daily);
    EXPECT_EQ(SeriesFrequency::normalize(missing), SeriesFrequency::weekly);
}
