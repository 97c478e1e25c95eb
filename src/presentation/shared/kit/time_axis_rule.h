#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// The visible window of a day view: minutes of the day, whole hours; the end is a minute of the day.
struct RibbonWindow {
    int startMinute = 8 * 60;
    int endMinute = 17 * 60;

    // The start hour clamped to 0..23 and the end hour to 0..24; at least one hour long.
    static RibbonWindow hours(int startHour, int endHour);
    bool operator==(const RibbonWindow &) const = default;
};

// The tick hours of a window: from its first hour to its last in the smallest whole step that keeps the
// list at ten entries or fewer, the last hour appended when the steps miss it.
QList<int> ribbonHourTicks(const RibbonWindow &window);

// One hour label of the time axis, placed on an axis of the width given.
struct AxisLabel {
    enum class Anchor { start, centre, end };
    int hour = 0;
    QString text; // "8:00" at the ends, "10" between; Persian digits in Persian
    Anchor anchor = Anchor::centre;
    double x = 0; // from the left: the centre of a centred label; the edge of the start or end anchor
};

// The labels of the axis: ticks within 0.03 of the current time are left out (its marker stands there),
// the first aligned to the start edge, the last to the end edge, the others centred on their place,
// mirrored in a right-to-left page.
QList<AxisLabel> timeAxisLabels(const RibbonWindow &window, std::optional<double> nowFraction, double width,
                                bool rightToLeft, bool persian);

} // namespace orvik
