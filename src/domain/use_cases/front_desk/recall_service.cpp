#include "domain/use_cases/front_desk/recall_service.h"

#include "domain/use_cases/schedule/local_time.h"

#include <algorithm>

namespace orvik {

bool RecallService::isDue(const QDateTime &due, const QDateTime &now)
{
    const QDateTime at = now.isValid() ? now : QDateTime::currentDateTime();
    return !(at < due);
}

QDateTime RecallService::nextRecallDue(const QDateTime &lastVisit, int months, const QList<int> &workingDays)
{
    const QDateTime local = lastVisit.toLocalTime();
    const QDate first = QDate(local.date().year(), local.date().month(), 1).addMonths(months);
    const QDate day(first.year(), first.month(), std::min(local.date().day(), first.daysInMonth()));
    return nextWorkingDay(localDateTimeAt(day, local.time().hour(), local.time().minute()), workingDays);
}

QDateTime RecallService::nextWorkingDay(const QDateTime &date, const QList<int> &workingDays)
{
    const bool any = std::any_of(workingDays.begin(), workingDays.end(), [](int d) { return d >= 1 && d <= 7; });
    if (!any)
        return date;
    const QDateTime local = date.toLocalTime();
    QDate day = local.date();
    for (int step = 0; step < 7 && !workingDays.contains(day.dayOfWeek()); ++step)
        day = day.addDays(1);
    if (day == local.date())
        return date;
    return localDateTimeAt(day, local.time().hour(), local.time().minute());
}

} // namespace orvik
