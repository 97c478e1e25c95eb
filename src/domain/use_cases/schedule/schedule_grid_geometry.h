#pragma once

#include <QList>
#include <QString>

namespace orvik {

// A span of a day column in minutes since local midnight (0 to 1440).
struct GridSlot {
    int startMin = 0;
    int endMin = 0;

    bool operator==(const GridSlot &) const = default;
    QString toString() const; // "GridSlot(480, 540)"
};

// A block's lane among the blocks it overlaps in time: lane `index` of `count`.
struct GridLane {
    int index = 0;
    int count = 1;

    bool operator==(const GridLane &) const = default;
    QString toString() const; // "GridLane(1 of 3)"
};

struct GridBlock {
    GridSlot drawn;
    GridLane lane;

    bool operator==(const GridBlock &) const = default;
};

// The visible window of a day column: the opening hours widened to whole hours around every
// appointment (each sized at least 20 minutes), inside the day, never empty.
GridSlot dayGridWindow(int dayStartMin, int dayEndMin, const QList<GridSlot> &spans);
// The parts of the window before opening and after closing, in that order.
QList<GridSlot> outsideHoursSpans(int openMin, int closeMin, int windowStartMin, int windowEndMin);
// Lanes for overlapping spans; every span of a cluster gets the cluster's lane count.
QList<GridLane> packLanes(const QList<GridSlot> &spans);
// Where each appointment of a column is drawn and in which lane, in input order: at least
// 20 minutes tall unless the next block in an overlapping lane starts sooner, never shorter
// than the appointment, inside the window.
QList<GridBlock> layoutColumnBlocks(const QList<GridSlot> &spans, int windowStartMin, int windowEndMin);
// How many of a block's text lines fit, in display order; the first always counts.
int linesThatFit(const QList<double> &lineHeights, double available);

// The vertical scale of the day grid and the arithmetic of its drag gestures.
struct DayGridGeometry {
    static constexpr double pixelsPerMinute = 1.1;
    static constexpr int snapMinutes = 15;
    static constexpr int minMinutes = 15; // the shortest length a resize leaves

    int startMin = 0;
    int endMin = 0;

    explicit DayGridGeometry(const GridSlot &window) : startMin(window.startMin), endMin(window.endMin) { }

    // The nearest multiple of 15 (halves away from zero).
    static int snap(double minutes);
    // The block moved by a drag of dy pixels (down is positive), kept inside the window.
    GridSlot move(const GridSlot &slot, double dy) const;
    // The block with its lower edge dragged by dy pixels; at least 15 minutes unless the window ends sooner.
    GridSlot resizeEnd(const GridSlot &slot, double dy) const;
    // The start minute of a new booking at a pointer y pixels below the window's top.
    int snappedStartForY(double y) const;
};

} // namespace orvik
