#pragma once

#include "presentation/shared/kit/time_axis_rule.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Where the day ribbon puts things: pure rules over the ribbon window and the present time.
class QWidget;

namespace orvik {

// Minutes from the window's start to the wall clock of the time (seconds ignored); may be negative.
int ribbonMinutesSinceStart(const QDateTime &time, const RibbonWindow &window);
// The time's place in the window, 0..1.
double ribbonFraction(const QDateTime &time, const RibbonWindow &window);
// Within the window, both ends included.
bool ribbonNowVisible(const QDateTime &time, const RibbonWindow &window);
// "8:00"; Persian digits in Persian.
QString ribbonHourLabel(int hour, bool persian);
// "9:05", "14:30".
QString ribbonClockLabel(const QDateTime &time, bool persian);
// "+2"; none below 1.
std::optional<QString> ribbonDoubleBookedLabel(int count, bool persian);
// Short labels for a narrow label column: the numbers alone when every label is one prefix and a number, else
// the prefix's first letter and the number; the labels unchanged when the short ones would not all differ.
QStringList ribbonCompactChairLabels(const QStringList &labels);

// Whether a home view stands in Persian (the language its texts are installed in).
bool homeViewPersian(const QWidget *view);

} // namespace orvik
