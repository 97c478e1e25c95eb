#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace orvik {

// The calendar day a request asks for. A day chosen without a time travels as midnight UTC and
// is read by its UTC date in every zone; any other time by its local date.
QDate requestedDay(const QDateTime &requested);
// The day to book a request on: its requested day, or today when that day has passed.
std::optional<QDate> bookingDayFor(const std::optional<QDateTime> &requested, const QDateTime &now);

} // namespace orvik
