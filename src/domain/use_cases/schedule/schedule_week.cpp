#include "domain/use_cases/schedule/schedule_week.h"

#include "domain/use_cases/schedule/local_time.h"

namespace orvik {

QDateTime ScheduleWeek::startOf(const QDateTime &day, bool saturdayFirst)
{
    const QDate date = day.date();
    const int first = saturdayFirst ? 6 : 7;
    const int back = (date.dayOfWeek() - first + 7) % 7;
    return localMidnight(date.addDays(-back));
}

QDateTime ScheduleWeek::addDays(const QDateTime &day, int n)
{
    return localMidnight(day.date().addDays(n));
}

int ScheduleWeek::daysBetween(const QDateTime &a, const QDateTime &b)
{
    return static_cast<int>(a.date().daysTo(b.date()));
}

} // namespace orvik
