#include "domain/use_cases/schedule/requested_day.h"

namespace orvik {

QDate requestedDay(const QDateTime &requested)
{
    const QDateTime utc = requested.toUTC();
    if (utc.time() == QTime(0, 0))
        return utc.date();
    return requested.toLocalTime().date();
}

std::optional<QDate> bookingDayFor(const std::optional<QDateTime> &requested, const QDateTime &now)
{
    if (!requested || !requested->isValid())
        return std::nullopt;
    const QDate day = requestedDay(*requested);
    const QDate today = now.toLocalTime().date();
    return day < today ? today : day;
}

} // namespace orvik
