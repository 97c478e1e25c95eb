#pragma once

#include "domain/entities/appointment.h"
#include "domain/use_cases/schedule/clinic_day.h"
#include "domain/use_cases/schedule/schedule_grid_geometry.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvik {

// What the day grid reads of the clinic's configuration.
struct DayGridClinic {
    QStringList chairs;
    ClinicDay day;
    // Weekday (1 Monday .. 7 Sunday) -> whether the clinic normally works; none: every day.
    std::function<bool(int)> worksOn;
};

// The fixed measures of the day grid, in logical pixels.
namespace dayGrid {
inline constexpr double columnMin = 150;
inline constexpr double laneWidth = 100;
inline constexpr double columnPad = 6; // the column's width beyond its lanes; half on each side
inline constexpr double headerMin = 36;
inline constexpr double headerTextWidth = 142; // an unlisted chair's header text
inline constexpr int headerLines = 3;
inline constexpr double shortestDrawnMinutes = 20;
// How a block is painted.
inline constexpr double stripe = 4; // the provider or status stripe on the start edge
inline constexpr double tabWidth = 30; // a ghost's status tab in its top end corner
inline constexpr double tabHeight = 26;
inline constexpr double tabPad = 3;
inline constexpr double resizeStrip = 12; // the grab strip along a block's bottom edge
inline constexpr double gripWidth = 18;
inline constexpr double gripHeight = 3;
inline constexpr double gripInsetEnd = 8;
inline constexpr double gripInsetBottom = 3;
inline constexpr double gripShownFrom = 30; // blocks shorter than this show no grip
inline constexpr double handleIcon = 16;
inline constexpr double confirmationDot = 8;
inline constexpr double seriesBadge = 12;
inline constexpr double seriesBadgeFrom = 90; // the body width from which the badge is shown
inline constexpr double ghostTrailingWidth = 24;
inline constexpr double ghostTrailingHeight = 16;
inline constexpr double bodyInset = 6; // the body's start and end padding
inline constexpr double ghostBodyInset = 4;
inline constexpr double axisMin = 52;
inline constexpr double axisPad = 12;
inline constexpr double labelInset = 6; // an hour label from the axis's end edge
} // namespace dayGrid

struct DayGridChair {
    QString name;
    bool listed = true;
    bool operator==(const DayGridChair &) const = default;
};

// One visit as drawn: its appointment (index into the input), column, real and drawn slots, lane and box.
struct DayGridBlock {
    int appointment = -1;
    int column = -1;
    GridSlot slot;
    GridSlot drawn;
    GridLane lane;
    bool ghost = false; // cancelled or missed
    bool inert = false; // a ghost under a live visit: no text, no tab, taps book through it
    QRectF box; // in the column's own coordinates, x from the column's start edge, y from the grid area's top
};

struct DayGridColumn {
    DayGridChair chair;
    double x = 0; // from the start edge of the column row
    double width = dayGrid::columnMin;
    QList<GridSlot> shaded; // clipped to the window
    QList<int> paintOrder; // indices into DayGridPlan::blocks: ghosts, then the live ones
};

struct DayGridPlan {
    GridSlot window{480, 1140};
    QList<int> hours; // whole hours shown on the axis (24 is the midnight ending the day)
    QList<DayGridColumn> columns;
    QList<DayGridBlock> blocks;
    double headerHeight = dayGrid::headerMin;
    double gridHeight = 0;
    double rowWidth = 0; // every column side by side
    bool normallyClosed = false;

    double yOfMinute(int minute) const { return (minute - window.startMin) * DayGridGeometry::pixelsPerMinute; }
    DayGridGeometry geometry() const { return DayGridGeometry(window); }
    // Blocks in keyboard order: chairs in order, within a chair by start, then by lane.
    QList<int> focusOrder() const;
};

// The minute span of a visit on its day: from its start's minute of day, its whole minutes long, at most to
// midnight; empty when its end precedes its start.
GridSlot daySlotOf(const Appointment &appointment);
// A visit whose visit status or legacy status is cancelled or no-show.
bool isOffVisit(const Appointment &appointment);
// The status a ghost shows: the visit status when it is cancelled or no-show, else the legacy one.
QString offStatusOf(const Appointment &appointment);
// The date-time at a minute of the date's day; 1440 is the next midnight.
QDateTime dayGridDateAtMinute(const QDate &date, int minute);
// The patient's name as the grid and the lists write it, or the fallback when no patient is joined.
QString appointmentPatientName(const Appointment &appointment, const QString &fallback);

// Lays the day out. `unlistedHeaderHeight` measures an unlisted chair's header text (its name with the suffix).
DayGridPlan planDayGrid(const QDate &date, const QList<Appointment> &appointments, const DayGridClinic &clinic,
                        const std::function<double(const QString &chair)> &unlistedHeaderHeight);

// Where a block of the plan is drawn during a drag of dy pixels.
QRectF draggedBox(const DayGridPlan &plan, const DayGridBlock &block, bool resizing, double dy);

} // namespace orvik
