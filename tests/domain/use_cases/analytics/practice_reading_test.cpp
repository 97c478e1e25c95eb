#include "domain/use_cases/analytics/practice_reading.h"
#include "domain/use_cases/local_zone.h"
#include "domain/use_cases/schedule_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::local;
using test::wall;

namespace {

Appointment visit(const QDateTime &start, const QString &status, const QString &visitStatus = QStringLiteral("scheduled"),
                  const QString &confirmation = QStringLiteral("unconfirmed"))
{
    Appointment a;
    a.id = QStringLiteral("a");
    a.patientId = QStringLiteral("p1");
    a.startTime = start;
    a.status = status;
    a.visitStatus = visitStatus;
    a.confirmationStatus = confirmation;
    return a;
}

const QString kActive = QStringLiteral("active");

} // namespace

TEST(PracticeReading, RecallFallsDueOnTheClampedDayThenTheNextWorkingDay)
{
    test::LocalZone zone("Asia/Tehran");
    const QList<Appointment> last{visit(local(2026, 8, 31, 10, 15, 30), QStringLiteral("Completed"))};
    const QDateTime now = local(2027, 3, 10, 12, 0);

    const auto due = recallDueFor(last, 6, now, kActive, {});
    ASSERT_TRUE(due);
    EXPECT_EQ(wall(due->lastVisit), "2026-08-31 10:15:30");
    EXPECT_EQ(wall(due->due), "2027-02-28 10:15:00");

    // 28 February 2027 is a Sunday: with Monday to Friday only, the recall moves to Monday.
    const auto moved = recallDueFor(last, 6, now, kActive, {1, 2, 3, 4, 5});
    ASSERT_TRUE(moved);
    EXPECT_EQ(wall(moved->due), "2027-03-01 10:15:00");

    // Not due before the moment itself.
    EXPECT_FALSE(recallDueFor(last, 6, local(2027, 2, 28, 10, 14), kActive, {}));
}

TEST(PracticeReading, RecallIsWithheldWhileAVisitIsStillComing)
{
    test::LocalZone zone("Asia/Tehran");
    const QDateTime now = local(2027, 6, 1, 15, 0);
    const Appointment done = visit(local(2026, 1, 10, 9, 0), QStringLiteral("Completed"));
    struct Case {
        const char *what;
        Appointment other;
        bool due;
    } cases[] = {
        {"declined booking ahead", visit(local(2027, 6, 9, 9, 0), QStringLiteral("Scheduled"), QStringLiteral("scheduled"),
                                         QStringLiteral("declined")),
         true},
        {"arrived earlier today", visit(local(2027, 6, 1, 8, 0), QStringLiteral("Arrived"), QStringLiteral("arrived")),
         false},
        {"still scheduled earlier today", visit(local(2027, 6, 1, 8, 0), QStringLiteral("Scheduled")), false},
        {"completed today", visit(local(2027, 6, 1, 8, 0), QStringLiteral("Completed"), QStringLiteral("completed")),
         false},
        {"cancelled ahead", visit(local(2027, 6, 9, 9, 0), QStringLiteral("Cancelled")), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recallDueFor({done, c.other}, 6, now, kActive, {}).has_value(), c.due) << c.what;

    EXPECT_FALSE(recallDueFor({done}, 6, now, QStringLiteral("inactive"), {}));
    EXPECT_TRUE(recallDueFor({done}, 6, now, QStringLiteral("inactive"), {}, true));
    EXPECT_FALSE(recallDueFor({done}, 6, now, QStringLiteral("archived"), {}, true));
    // A patient who never completed a visit is never due.
    EXPECT_FALSE(recallDueFor({visit(local(2026, 1, 10, 9, 0), QStringLiteral("No-Show"))}, 6, now, kActive, {}));
}

TEST(PracticeReading, OverdueDaysTruncateTowardZero)
{
    RecallCandidate c;
    c.due = local(2027, 1, 1, 10, 0);
    EXPECT_EQ(c.overdueDays(local(2027, 1, 1, 23, 0)), 0);
    EXPECT_EQ(c.overdueDays(local(2027, 1, 3, 9, 59)), 1);
    EXPECT_EQ(c.overdueDays(local(2026, 12, 30, 9, 0)), -2);
}

TEST(PracticeReading, ReminderCountsSplitOverdueFromDueToday)
{
    test::LocalZone zone("Asia/Tehran");
    const QDateTime now = local(2027, 1, 5, 9, 0);
    const auto [dueToday, overdue] = reminderCounts(
        {local(2027, 1, 5, 8, 0), local(2027, 1, 4, 20, 0), now, local(2027, 1, 5, 23, 59), local(2027, 1, 6, 0, 0)},
        now);
    EXPECT_EQ(overdue, 2);
    EXPECT_EQ(dueToday, 2);
}

TEST(PracticeReading, NewPatientsAndPlansUnderway)
{
    const QDateTime now = local(2027, 1, 20, 12, 0);
    EXPECT_TRUE(isNewPatient(now.addSecs(-14LL * 86400), now, false, false));
    EXPECT_FALSE(isNewPatient(now.addSecs(-14LL * 86400 - 1), now, false, false));
    EXPECT_TRUE(isNewPatient(now.addSecs(-14LL * 86400 - 1), now, false, true));
    EXPECT_FALSE(isNewPatient(now, now, true, true));

    const std::pair<const char *, bool> plans[] = {
        {"Accepted", true}, {"In-Progress", true}, {"Proposed", false}, {"Completed", false}};
    for (const auto &[status, underway] : plans)
        EXPECT_EQ(planUnderway(QString::fromLatin1(status)), underway) << status;
}

TEST(PracticeReading, UpcomingVisitsReadTheLegacyStatus)
{
    const QDateTime today = local(2027, 1, 20);
    EXPECT_TRUE(isUpcomingVisit(visit(local(2027, 1, 20, 8, 0), QStringLiteral("Scheduled")), today));
    EXPECT_FALSE(isUpcomingVisit(visit(local(2027, 1, 22, 8, 0), QStringLiteral("Cancelled")), today));
    EXPECT_FALSE(isUpcomingVisit(visit(local(2027, 1, 19, 23, 0), QStringLiteral("Scheduled")), today));
}

TEST(PracticeReading, MonthToDateAndThePriorMonthToTheSameDay)
{
    test::LocalZone zone("Asia/Tehran");
    // On the 31st after a 30-day month the prior window is the whole previous month.
    const PracticeWindow prior = priorMonthToDate(local(2026, 12, 31, 16, 0), false);
    EXPECT_EQ(wall(prior.start), "2026-11-01 00:00:00");
    EXPECT_EQ(wall(prior.end), "2026-12-01 00:00:00");

    const PracticeWindow first = monthToDate(local(2026, 12, 1, 9, 0), false);
    EXPECT_EQ(wall(first.start), "2026-12-01 00:00:00");
    EXPECT_EQ(wall(first.end), "2026-12-02 00:00:00");
    const PracticeWindow firstPrior = priorMonthToDate(local(2026, 12, 1, 9, 0), false);
    EXPECT_EQ(wall(firstPrior.start), "2026-11-01 00:00:00");
    EXPECT_EQ(wall(firstPrior.end), "2026-11-02 00:00:00");

    // 10 Dey 1405 is 31 December 2026; Dey began on 22 December, Azar on 22 November.
    const PracticeWindow jalali = priorMonthToDate(local(2026, 12, 31, 16, 0), true);
    EXPECT_EQ(wall(jalali.start), "2026-11-22 00:00:00");
    EXPECT_EQ(wall(jalali.end), "2026-12-02 00:00:00");
}

TEST(PracticeReading, SixMonthWindowsOldestFirst)
{
    test::LocalZone zone("Asia/Tehran");
    const QList<StatementWindow> months = monthWindows(local(2026, 3, 15, 10, 0), false);
    ASSERT_EQ(months.size(), 6);
    EXPECT_EQ(months.first().start, QDate(2025, 10, 1));
    EXPECT_EQ(months.last().start, QDate(2026, 3, 1));
    EXPECT_EQ(months.last().end, QDate(2026, 4, 1));

    const QList<StatementWindow> jalali = monthWindows(local(2026, 3, 15, 10, 0), true);
    // 15 March 2026 is 24 Esfand 1404; the oldest window is Mehr 1404, from 23 September 2025.
    EXPECT_EQ(jalali.first().start, QDate(2025, 9, 23));
    EXPECT_EQ(jalali.last().start, QDate(2026, 2, 20));
    EXPECT_EQ(jalali.last().end, QDate(2026, 3, 21));
}

TEST(PracticeReading, TrailingThirtyDaysKeepTheTimeOfDayAcrossAClockChange)
{
    test::LocalZone zone("Europe/Berlin");
    // 29 March 2026 moves the clocks forward; the window still starts at the same wall-clock time.
    EXPECT_EQ(wall(trailing30Start(local(2026, 4, 15, 10, 20, 30))), "2026-03-16 10:20:30");
    EXPECT_EQ(wall(localDayAfter(local(2026, 3, 28, 12, 0), 1)), "2026-03-29 00:00:00");
    EXPECT_EQ(localDayAfter(local(2026, 3, 29, 12, 0), 0).secsTo(localDayAfter(local(2026, 3, 29, 12, 0), 1)),
              23 * 3600);
}

TEST(PracticeReading, ProcedureNamesDropTheToothSuffix)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Composite · #16", "Composite"},
        {"  Composite - #26 ", "Composite"},
        {"Crown #16", "Crown #16"},
        {"Root canal · #1a", "Root canal · #1a"},
        {"", ""},
    };
    for (const auto &[text, name] : cases)
        EXPECT_EQ(procedureReportName(QString::fromUtf8(text)), QString::fromUtf8(name)) << text;
}

TEST(PracticeReading, RecallBookingWindowRunsFromThirtyDaysBeforeToTheNextRecall)
{
    test::LocalZone zone("Asia/Tehran");
    const PracticeWindow w = recallBookingWindow(local(2026, 3, 10, 9, 30, 15), 6);
    EXPECT_EQ(wall(w.start), "2026-02-08 09:30:15");
    EXPECT_EQ(wall(w.end), "2026-09-10 09:30:00");
    EXPECT_TRUE(w.contains(local(2026, 3, 1, 8, 0)));
    EXPECT_FALSE(w.contains(local(2026, 2, 7, 9, 30)));
}
