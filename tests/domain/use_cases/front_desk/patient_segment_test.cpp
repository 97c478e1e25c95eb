#include "domain/use_cases/front_desk/patient_segment.h"
#include "domain/use_cases/front_desk/patient_status_change.h"
#include "domain/use_cases/local_zone.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

Patient withStatus(const QString &status)
{
    Patient p;
    p.id = status;
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Ahmadi");
    p.status = status;
    return p;
}

QDateTime at(int y, int m, int d, int h = 10, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

TEST(PatientSegments, SegmentsOfEachStatus)
{
    using S = PatientSegment;
    const Patient active = withStatus(QStringLiteral("active"));
    const Patient inactive = withStatus(QStringLiteral("inactive"));
    const Patient archived = withStatus(QStringLiteral("Archived "));
    const Patient nonPatient = withStatus(QStringLiteral("non_patient"));
    struct Case {
        const char *name;
        S segment;
        const Patient *who;
        bool inTreatment;
        bool recallDue;
        bool expected;
    };
    const Case cases[] = {
        {"all keeps non-patients", S::all, &nonPatient, false, false, true},
        {"all leaves out the archived", S::all, &archived, true, true, false},
        {"active", S::active, &active, false, false, true},
        {"active is not inactive", S::active, &inactive, false, false, false},
        {"recall due", S::recallDue, &inactive, false, true, true},
        {"recall due of an archived patient", S::recallDue, &archived, false, true, false},
        {"in treatment", S::inTreatment, &active, true, false, true},
        {"in treatment of an archived patient", S::inTreatment, &archived, true, false, false},
        {"inactive", S::inactive, &inactive, false, false, true},
        {"archived, stored with another case and a blank", S::archived, &archived, false, false, true},
        {"leads hold no patient", S::leads, &active, true, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PatientSegments::matches(c.segment, *c.who, c.inTreatment, c.recallDue), c.expected) << c.name;
}

TEST(PatientSegments, DisplayStatusTakesTheFirstThatApplies)
{
    using D = PatientDisplayStatus;
    struct Case {
        const char *name;
        QString status;
        bool inTreatment;
        bool isNew;
        bool recallDue;
        D expected;
    };
    const Case cases[] = {
        {"archived while in treatment", QStringLiteral("archived"), true, true, true, D::archived},
        {"non-patient", QStringLiteral("nonpatient"), true, false, true, D::nonPatient},
        {"inactive while recall due", QStringLiteral("inactive"), false, false, true, D::inactive},
        {"recall due and new", QStringLiteral("active"), false, true, true, D::recallDue},
        {"in treatment and new", QStringLiteral("active"), true, true, false, D::inTreatment},
        {"new", QStringLiteral("active"), false, true, false, D::newPatient},
        {"nothing else", QStringLiteral("active"), false, false, false, D::active},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PatientSegments::displayStatus(withStatus(c.status), c.inTreatment, c.isNew, c.recallDue),
                  c.expected)
            << c.name;
}

TEST(PatientSegments, NewPatientsAndTheInactiveHint)
{
    FakeClock clock(QDateTime(QDate(2025, 7, 31), QTime(12, 0), Qt::UTC));
    const QDateTime now = clock.now();
    struct NewCase {
        const char *name;
        QDateTime created;
        bool completed;
        bool upcoming;
        bool expected;
    };
    const NewCase fresh[] = {
        {"20 days old with a visit booked", now.addDays(-20), false, true, true},
        {"20 days old with nothing booked", now.addDays(-20), false, false, false},
        {"exactly 14 days old", now.addDays(-14), false, false, true},
        {"a moment past 14 days", now.addDays(-14).addMSecs(-1), false, false, false},
        {"a completed visit, even when brand new and booked", now.addSecs(-60), true, true, false},
    };
    for (const NewCase &c : fresh)
        EXPECT_EQ(PatientSegments::isNewPatient(c.created, c.completed, c.upcoming, clock), c.expected) << c.name;

    test::LocalZone zone("Asia/Tehran");
    const QDateTime last = at(2024, 1, 31);
    EXPECT_EQ(PatientSegments::inactiveSuggestMonths(last, std::nullopt, at(2025, 7, 30), 18), std::nullopt)
        << "17 whole months";
    EXPECT_EQ(PatientSegments::inactiveSuggestMonths(last, std::nullopt, at(2025, 7, 31), 18), 18);
    EXPECT_EQ(PatientSegments::inactiveSuggestMonths(last, std::nullopt, at(2026, 2, 1), 18), 24);
    EXPECT_EQ(PatientSegments::inactiveSuggestMonths(last, at(2025, 9, 1), at(2025, 7, 31), 18), std::nullopt)
        << "a next visit is booked";
    EXPECT_EQ(PatientSegments::inactiveSuggestMonths(std::nullopt, std::nullopt, at(2025, 7, 31), 18), std::nullopt);
    EXPECT_EQ(PatientSegments::inactiveSuggestMonths(last, std::nullopt, at(2025, 7, 31), 0), std::nullopt)
        << "no threshold";
}

TEST(StatusChangeImpact, OpenVisitsNotYetEndedPendingRemindersAndTheBalance)
{
    test::LocalZone zone("Asia/Tehran");
    const QDateTime now = at(2025, 5, 10, 10, 30);
    auto visit = [](const char *id, const QDateTime &start, const QString &visitStatus,
                    const QString &legacy = QStringLiteral("Scheduled")) {
        Appointment a;
        a.id = QString::fromLatin1(id);
        a.startTime = start;
        a.endTime = start.addSecs(3600);
        a.visitStatus = visitStatus;
        a.status = legacy;
        return a;
    };
    const QList<Appointment> appointments{
        visit("later", at(2025, 5, 20, 9), QStringLiteral("scheduled")),
        visit("under-way", at(2025, 5, 10, 10), QStringLiteral("in_chair")),
        visit("ended", at(2025, 5, 10, 8), QStringLiteral("scheduled")),
        visit("cancelled", at(2025, 5, 12, 9), QStringLiteral("cancelled")),
        visit("legacy-cancelled", at(2025, 5, 13, 9), QStringLiteral("scheduled"), QStringLiteral("Cancelled")),
        visit("done-early", at(2025, 5, 10, 10), QStringLiteral("completed")),
        visit("tomorrow", at(2025, 5, 11, 9), QStringLiteral("confirmed")),
    };
    auto reminder = [](const char *id, const char *status) {
        Reminder r;
        r.id = QString::fromLatin1(id);
        r.status = QString::fromLatin1(status);
        return r;
    };
    const QList<Reminder> reminders{reminder("r1", "pending"), reminder("r2", "done"), reminder("r3", "on_hold"),
                                    reminder("r4", "pending"), reminder("r5", "Pending")};

    EXPECT_EQ(statusChangeImpact(appointments, now, reminders, QStringLiteral("active"), 12.5), std::nullopt);
    EXPECT_EQ(statusChangeImpact(appointments, now, reminders, QStringLiteral("inactive"), 12.5), std::nullopt);
    for (const QString &status :
         {QStringLiteral("archived"), QStringLiteral("non-patient"), QStringLiteral("nonpatient")}) {
        SCOPED_TRACE(status.toStdString());
        const auto impact = statusChangeImpact(appointments, now, reminders, status, 12.5);
        ASSERT_TRUE(impact);
        QStringList visits;
        for (const Appointment &a : impact->futureVisits)
            visits << a.id;
        EXPECT_EQ(visits, (QStringList{"under-way", "tomorrow", "later"}));
        QStringList pending;
        for (const Reminder &r : impact->pendingReminders)
            pending << r.id;
        EXPECT_EQ(pending, (QStringList{"r1", "r4"}));
        EXPECT_EQ(impact->balance, 12.5);
    }
}
