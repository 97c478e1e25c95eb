#include "presentation/features/calendar/rules/calendar_ranges.h"

#include "core/utils/jalali.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::string day(const QDateTime &t)
{
    return t.time() == QTime(0, 0) ? t.date().toString(Qt::ISODate).toStdString() : "not midnight";
}

} // namespace

TEST(CalendarRanges, EnglishMarkerRangesFollowTheFormat)
{
    const QDateTime wednesday(QDate(2025, 6, 11), QTime(15, 20));
    const struct {
        CalendarFormat format;
        const char *start;
        const char *end;
    } cases[] = {
        {CalendarFormat::week, "2025-06-08", "2025-06-15"},
        {CalendarFormat::twoWeeks, "2025-06-01", "2025-06-22"},
        {CalendarFormat::month, "2025-06-01", "2025-07-06"},
    };
    for (const auto &c : cases) {
        const DayRange r = scheduleMarkerRange(wednesday, c.format, false);
        EXPECT_EQ(day(r.start), c.start) << int(c.format);
        EXPECT_EQ(day(r.end), c.end) << int(c.format);
    }
}

TEST(CalendarRanges, PersianMarkerRangesStartOnSaturday)
{
    const QDateTime tuesday(QDate(2025, 6, 10), QTime(11, 0));
    const DayRange week = scheduleMarkerRange(tuesday, CalendarFormat::week, true);
    EXPECT_EQ(day(week.start), "2025-06-07");
    EXPECT_EQ(day(week.end), "2025-06-14");

    // 20 Khordad 1404; the 1st of Khordad is 2025-05-22, a Thursday, so the grid starts Saturday 2025-05-17
    ASSERT_EQ(fromJalali(1404, 3, 1), QDate(2025, 5, 22));
    const DayRange month = scheduleMarkerRange(tuesday, CalendarFormat::month, true);
    EXPECT_EQ(day(month.start), "2025-05-17");
    EXPECT_EQ(month.start.date().dayOfWeek(), Qt::Saturday);
    EXPECT_EQ(month.start.date().daysTo(month.end.date()), 42);
}

TEST(CalendarRanges, StripBoundsAreThirtyYearsWidenedToTheFocusedDay)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0));
    EXPECT_EQ(scheduleStripBounds(now, now), (DayBounds{QDate(1996, 1, 1), QDate(2056, 12, 31)}));
    const QDateTime old(QDate(1986, 3, 4), QTime(9, 0));
    EXPECT_EQ(scheduleStripBounds(old, now), (DayBounds{QDate(1986, 3, 4), QDate(2056, 12, 31)}));
    const QDateTime far(QDate(2070, 1, 2), QTime(9, 0));
    EXPECT_EQ(scheduleStripBounds(far, now), (DayBounds{QDate(1996, 1, 1), QDate(2070, 1, 2)}));
}
