#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvik {

// The main window's smallest size: the entry pages' column and its padding fit without clipping.
inline constexpr QSize kMainWindowMinimum{480, 640};

// What a window manager is taken to put around a window before the window is mapped, when the platform cannot
// tell yet (X11 reports no frame until the manager has framed the window): a title bar of the platform's height
// and a border.
inline constexpr int kAssumedFrameBorder = 8;
QMargins assumedWindowFrame(int titleHeight);

// The frame to plan with: the platform's when it knows one, else the assumed frame.
QMargins plannedWindowFrame(QMargins reported, int titleHeight);

// Where the main window opens: the wanted size, but at most the screen's available area less the window's
// frame, centred in that area (the frame's outer corner inside it).
QRect mainWindowGeometry(QSize wanted, QRect available, QMargins frame);

// The smallest size the window may take on that screen: kMainWindowMinimum, but never more than the available
// area less the frame (a small screen at a large scale), so the whole frame stays on the screen.
QSize mainWindowMinimum(QRect available, QMargins frame);

// Sizes, places and gives the application icon to the window before it is first shown, with the frame the
// platform reports or, before it knows it, the assumed one; once the window is mapped and its real frame
// known, places it again when that frame would stand outside the available area.
void fitMainWindow(QWidget *window, QSize wanted);

} // namespace orvik
