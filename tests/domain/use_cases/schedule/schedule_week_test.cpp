#include "domain/use_cases/schedule/schedule_week.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::local;
using orvik::test::wall;

namespace {

class ScheduleWeekRules : public ::testing::TestWithParam<const char *> {
protected:
    test::LocalZone zone{GetParam()};
};

} // namespace

TEST_P(ScheduleWeekRules, StartOfFollowsTheFirstWeekday)
{
    const struct {
        QDateTime day;
        bool saturdayFirst;
        const char *start;
    } cases[] = {
        {local(2025, 6, 14, 9, 30), true, "2025-06-14 00:00:00"},
        {local(2025, 6, 14, 9, 30), false, "2025-06-08 00:00:00"},
        {local(2025, 6, 15, 23, 59), true, "2025-06-14 00:00:00"},
        {local(2025, 6, 15, 23, 59), false, "2025-06-15 00:00:00"},
        {local(2025, 1, 2, 12, 0), true, "2024-12-28 00:00:00"},
        {local(2025, 3, 31, 12, 0), false, "2025-03-30 00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wall(ScheduleWeek::startOf(c.day, c.saturdayFirst)), c.start)
            << wall(c.day) << " saturdayFirst=" << c.saturdayFirst;
}

TEST_P(ScheduleWeekRules, AddDaysStepsDatesAndDropsTheTime)
{
    const struct {
        QDateTime day;
        int n;
        const char *result;
    } cases[] = {
        {local(2025, 1, 30, 14, 0), 3, "2025-02-02 00:00:00"},
        {local(2025, 1, 30, 14, 0), -30, "2024-12-31 00:00:00"},
        {local(2025, 1, 30, 14, 0), 0, "2025-01-30 00:00:00"},
        // Across the European spring change: still midnight, not 23:00 or 01:00.
        {local(2025, 3, 29, 0, 0), 2, "2025-03-31 00:00:00"},
        {local(2025, 10, 25, 0, 0), 7, "2025-11-01 00:00:00"},
        {local(2024, 2, 28, 8, 0), 1, "2024-02-29 00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wall(ScheduleWeek::addDays(c.day, c.n)), c.result) << wall(c.day) << " + " << c.n;
}

TEST_P(ScheduleWeekRules, DaysBetweenCountsCalendarDates)
{
    const struct {
        QDateTime a;
        QDateTime b;
        int days;
    } cases[] = {
        {local(2025, 3, 1, 23, 59), local(2025, 3, 2, 0, 1), 1},
        {local(2025, 3, 1, 0, 0), local(2025, 3, 1, 23, 59), 0},
        {local(2025, 3, 1, 23, 59), local(2025, 3, 1, 0, 0), 0},
        {local(2025, 3, 2, 0, 0), local(2025, 3, 1, 0, 0), -1},
        {local(2025, 3, 29, 12, 0), local(2025, 3, 31, 0, 30), 2},
        {local(2025, 3, 30, 0, 0), local(2025, 4, 6, 0, 0), 7},
        {local(2024, 12, 31, 22, 0), local(2025, 1, 1, 1, 0), 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScheduleWeek::daysBetween(c.a, c.b), c.days) << wall(c.a) << " -> " << wall(c.b);
}

TEST_P(ScheduleWeekRules, DaysBetweenReadsEachValueInItsOwnZone)
{
    // 23:30 UTC on the 1st is already the 2nd in Tehran and Berlin, but its own fields say the 1st.
    const QDateTime utcLate(QDate(2025, 3, 1), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(ScheduleWeek::daysBetween(utcLate, local(2025, 3, 2, 0, 0)), 1);
}

TEST_P(ScheduleWeekRules, SevenStepsOfAWeekStayOnMidnight)
{
    QDateTime d = ScheduleWeek::startOf(local(2025, 3, 26, 10, 0), true);
    for (int i = 0; i < 7; ++i) {
        const QDateTime next = ScheduleWeek::addDays(d, 1);
        EXPECT_EQ(next.time(), QTime(0, 0)) << wall(next);
        EXPECT_EQ(ScheduleWeek::daysBetween(d, next), 1) << wall(d);
        d = next;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ScheduleWeekRules, ::testing::Values("Europe/Berlin", "Asia/Tehran"));
