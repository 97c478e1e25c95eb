#pragma once

#include <QWidget>

#include <chrono>

namespace orvik {

// Fades the widget in the first time it is shown: transparent for `delay`, then opaque over `duration`.
// Nothing happens while the platform's interface animations are off (Windows' "Show animations" setting,
// and the offscreen and plain X11 sessions, which report none), nor for a widget that already carries a
// graphics effect of its own. The effect is removed when the fade ends.
void fadeInOnFirstShow(QWidget *widget, std::chrono::milliseconds delay,
                       std::chrono::milliseconds duration = std::chrono::milliseconds(300));

// Whether fades run here: the platform's interface animations are on.
bool fadesRun();

} // namespace orvik
