#include "presentation/features/calendar/rules/calendar_ranges.h"

#include "core/utils/jalali.h"
#include "domain/use_cases/schedule/schedule_week.h"

namespace orvik {

namespace {
constexpr int kYearsAround = 30;
}

DayBounds scheduleStripBounds(const QDateTime &focused, const QDateTime &now)
{
    const QDate d = focused.date();
    const QDate first(now.date().year() - kYearsAround, 1, 1);
    const QDate last(now.date().year() + kYearsAround, 12, 31);
    return {d < first ? d : first, d > last ? d : last};
}

DayRange scheduleMarkerRange(const QDateTime &focused, CalendarFormat format, bool persian)
{
    if (persian) {
        const JalaliYmd j = toJalali(focused.date());
        const QList<JalaliMonthCell> cells =
            format == CalendarFormat::month ? jalaliMonthGrid(j.year, j.month) : jalaliWeekRow(focused.date());
        const QDateTime start = cells.first().date.startOfDay();
        return {start, ScheduleWeek::addDays(start, int(cells.size()))};
    }
    const QDateTime week = ScheduleWeek::startOf(focused, false);
    switch (format) {
    case CalendarFormat::week: return {week, ScheduleWeek::addDays(week, 7)};
    case CalendarFormat::twoWeeks: return {ScheduleWeek::addDays(week, -7), ScheduleWeek::addDays(week, 14)};
    case CalendarFormat::month: break;
    }
    const QDate d = focused.date();
    const QDate firstOfMonth(d.year(), d.month(), 1);
    const QDate lastOfMonth(d.year(), d.month(), d.daysInMonth());
    return {ScheduleWeek::startOf(firstOfMonth.startOfDay(), false),
            ScheduleWeek::addDays(ScheduleWeek::startOf(lastOfMonth.startOfDay(), false), 7)};
}

} // namespace orvik
