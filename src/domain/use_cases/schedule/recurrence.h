#pragma once

#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvik {

// The start times of a series' occurrences, the first being the start itself; each keeps the
// start's wall-clock hour and minute (seconds dropped). 1 to 60 occurrences; an interval below 1
// counts as 1; an unknown frequency is weekly. Months are Jalali months when `jalaliMonths` is
// set; a day past the target month's end is its last day. Every occurrence is counted from the
// start, so a series on the 31st comes back to the 31st. An invalid start gives no occurrence.
QList<QDateTime> seriesOccurrences(int count, const QString &frequency, int interval, bool jalaliMonths,
                                   const QDateTime &start);
QList<QDateTime> occurrencesForSeries(const AppointmentSeries &series, bool jalaliMonths);

} // namespace orvik
