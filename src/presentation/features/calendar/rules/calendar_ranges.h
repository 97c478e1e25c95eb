#pragma once

#include "presentation/features/calendar/rules/calendar_grid.h"

#include <QDate>
#include <QDateTime>

namespace orvik {

// The first and last days the English calendar may show: 30 years around now's year, widened to the
// focused day so that it always lies inside.
struct DayBounds {
    QDate first;
    QDate last;
    bool operator==(const DayBounds &) const = default;
};
DayBounds scheduleStripBounds(const QDateTime &focused, const QDateTime &now);

// The days whose visit counts the calendar can show, from start up to (not including) end, at local midnight.
struct DayRange {
    QDateTime start;
    QDateTime end;
    bool operator==(const DayRange &) const = default;
};
DayRange scheduleMarkerRange(const QDateTime &focused, CalendarFormat format, bool persian);

// The English calendar's weeks begin on Sunday.
inline constexpr Qt::DayOfWeek scheduleTableWeekStart = Qt::Sunday;

} // namespace orvik
