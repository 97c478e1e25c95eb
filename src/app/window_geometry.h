#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvik {

// The main window's smallest size: the entry pages' column and its padding fit without clipping.
inline constexpr QSize kMainWindowMinimum{480, 640};

// Where the main window opens: the wanted size, but at most the screen's available area less the window's
// frame, centred in that area (the frame's outer corner inside it).
QRect mainWindowGeometry(QSize wanted, QRect available, QMargins frame);

// Sizes, places and gives the application icon to the window before it is first shown.
void fitMainWindow(QWidget *window, QSize wanted);

} // namespace orvik
