#pragma once

#include <QDate>
#include <QDateTime>

namespace orvik {

// The local date-time of a calendar date and a wall-clock hour and minute. A time that the
// clocks skip (a daylight-saving gap) is read with the offset before the change, so it lands
// as far after the gap as it was into it, never on an invalid value.
QDateTime localDateTimeAt(const QDate &date, int hour, int minute);

// The local midnight of the date, or the first moment of the day when midnight is skipped.
inline QDateTime localMidnight(const QDate &date)
{
    return date.startOfDay();
}

} // namespace orvik
