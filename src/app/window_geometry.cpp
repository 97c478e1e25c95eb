#include "app/window_geometry.h"

#include "presentation/shared/chrome/brand_mark.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace orvik {

QRect mainWindowGeometry(QSize wanted, QRect available, QMargins frame)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = wanted.boundedTo(room).expandedTo(QSize(1, 1));
    const int x = available.left() + frame.left() + (room.width() - size.width()) / 2;
    const int y = available.top() + frame.top() + (room.height() - size.height()) / 2;
    return QRect(QPoint(qMax(available.left() + frame.left(), x), qMax(available.top() + frame.top(), y)), size);
}

void fitMainWindow(QWidget *window, QSize wanted)
{
    window->setWindowIcon(orvikAppIcon());
    window->setMinimumSize(kMainWindowMinimum);
    window->winId(); // the native window, so that its frame is known
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    window->setGeometry(mainWindowGeometry(wanted, screen->availableGeometry(), frame));
}

} // namespace orvik
