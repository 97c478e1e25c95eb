#include "app/window_geometry.h"

#include "presentation/shared/chrome/brand_mark.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace orvik {

namespace {

// How long after the first showing the real frame is waited for, and how often it is asked for.
constexpr int kFrameWaitMs = 3000;
constexpr int kFramePollMs = 50;
// The smallest title bar planned for: window managers draw theirs at 20 to 40 px.
constexpr int kSmallestTitleBar = 32;

int platformTitleHeight()
{
    const QStyle *style = QApplication::style();
    const int metric = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    return std::max(kSmallestTitleBar, metric);
}

QRect availableFor(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QMargins assumedWindowFrame(int titleHeight)
{
    return QMargins(kAssumedFrameBorder, titleHeight + kAssumedFrameBorder, kAssumedFrameBorder, kAssumedFrameBorder);
}

QMargins plannedWindowFrame(QMargins reported, int titleHeight)
{
    return reported.isNull() ? assumedWindowFrame(titleHeight) : reported;
}

QRect mainWindowGeometry(QSize wanted, QRect available, QMargins frame)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = wanted.boundedTo(room).expandedTo(QSize(1, 1));
    const int x = available.left() + frame.left() + (room.width() - size.width()) / 2;
    const int y = available.top() + frame.top() + (room.height() - size.height()) / 2;
    return QRect(QPoint(qMax(available.left() + frame.left(), x), qMax(available.top() + frame.top(), y)), size);
}

QSize mainWindowMinimum(QRect available, QMargins frame)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    return kMainWindowMinimum.boundedTo(room).expandedTo(QSize(1, 1));
}

void fitMainWindow(QWidget *window, QSize wanted)
{
    window->setWindowIcon(orvikAppIcon());
    window->winId(); // the native window, so that its frame is known where the platform knows it before mapping
    const QRect available = availableFor(window);
    if (available.isEmpty()) {
        window->setMinimumSize(kMainWindowMinimum);
        window->resize(wanted);
        return;
    }
    const int title = platformTitleHeight();
    const QMargins reported = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QMargins frame = plannedWindowFrame(reported, title);
    window->setMinimumSize(mainWindowMinimum(available, frame));
    window->setGeometry(mainWindowGeometry(wanted, available, frame));
    if (!reported.isNull())
        return;

    // X11 tells the frame only once the window manager has framed the mapped window: then the window is placed
    // again if that frame does not fit where the assumed one did
    auto *poll = new QTimer(window);
    poll->setInterval(kFramePollMs);
    auto since = std::make_shared<QElapsedTimer>();
    auto unshown = std::make_shared<QElapsedTimer>();
    unshown->start();
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, since, unshown] {
        QWindow *handle = window->windowHandle();
        if (!window->isVisible() || !handle) {
            // a window that is not shown soon is not waited for
            if (unshown->elapsed() > 4 * kFrameWaitMs) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        if (!since->isValid())
            since->start();
        const QMargins real = handle->frameMargins();
        if (real.isNull() && since->elapsed() < kFrameWaitMs)
            return;
        poll->stop();
        poll->deleteLater();
        if (real.isNull() || window->isMaximized() || window->isFullScreen())
            return;
        const QRect area = availableFor(window);
        const QRect outer = window->geometry().marginsAdded(real);
        if (area.contains(outer))
            return;
        window->setMinimumSize(mainWindowMinimum(area, real));
        window->setGeometry(mainWindowGeometry(window->size(), area, real));
    });
    poll->start();
}

} // namespace orvik
