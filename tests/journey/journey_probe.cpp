// The probe of the journey application (orvik_journey_app: the application's own main with this file beside it).
// When ORVIK_JOURNEY_PROBE names a socket path, it answers the journey driver there, one JSON line a question:
//   {"op":"find","name":N}        the widgets whose object name or accessible name is N, shown ones first, and
//                                 the entries of an open menu whose object name or text is N
//   {"op":"location"}             the router's location and stack, the window that takes input (a modal dialog
//                                 above the main window while one is open) and the focused widget
//   {"op":"screenshot","path":P}  the whole screen as the X server shows it, saved as PNG
// It never acts on the application: the driver's clicks and keys go through the X server.
#include "app/root_view.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/kit/controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

QString widgetText(QWidget *w)
{
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *directed = dynamic_cast<orvik::DirectedText *>(w))
        return directed->text();
    // a list's rows are no widgets: their accessible texts, one a line
    if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
        QStringList rows;
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            rows << model->index(row, 0, view->rootIndex()).data(Qt::AccessibleTextRole).toString();
        return rows.join(QLatin1Char('\n'));
    }
    return QString();
}

QJsonObject describe(QWidget *w)
{
    const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
    return QJsonObject{{QStringLiteral("objectName"), w->objectName()},
                       {QStringLiteral("accessibleName"), w->accessibleName()},
                       {QStringLiteral("className"), QString::fromLatin1(w->metaObject()->className())},
                       {QStringLiteral("text"), widgetText(w)},
                       {QStringLiteral("visible"), w->isVisible()},
                       {QStringLiteral("enabled"), w->isEnabled()},
                       {QStringLiteral("focused"), w->hasFocus()},
                       {QStringLiteral("rightToLeft"), w->layoutDirection() == Qt::RightToLeft},
                       {QStringLiteral("x"), global.x()},
                       {QStringLiteral("y"), global.y()},
                       {QStringLiteral("width"), global.width()},
                       {QStringLiteral("height"), global.height()}};
}

// Shown on the screen: visible, inside its window, and not covered by the modal layer's barrier alone.
bool onScreen(QWidget *w)
{
    return w->isVisible() && w->window()->isVisible() && w->width() > 0 && w->height() > 0;
}

QJsonObject find(const QString &name)
{
    QJsonArray shown;
    QJsonArray hidden;
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() != name && w->accessibleName() != name)
            continue;
        (onScreen(w) ? shown : hidden).append(describe(w));
    }
    // a menu's entries are actions, not widgets: an open menu's entry is found as the rectangle it is drawn in
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(w);
        if (!menu || !onScreen(menu))
            continue;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || (action->objectName() != name && action->text() != name))
                continue;
            const QRect drawn = menu->actionGeometry(action);
            const QRect global(menu->mapToGlobal(drawn.topLeft()), drawn.size());
            shown.append(QJsonObject{{QStringLiteral("objectName"), action->objectName()},
                                     {QStringLiteral("accessibleName"), action->text()},
                                     {QStringLiteral("className"), QStringLiteral("QAction")},
                                     {QStringLiteral("text"), action->text()},
                                     {QStringLiteral("visible"), action->isVisible() && !drawn.isEmpty()},
                                     {QStringLiteral("enabled"), action->isEnabled()},
                                     {QStringLiteral("focused"), menu->activeAction() == action},
                                     {QStringLiteral("rightToLeft"), menu->layoutDirection() == Qt::RightToLeft},
                                     {QStringLiteral("x"), global.x()},
                                     {QStringLiteral("y"), global.y()},
                                     {QStringLiteral("width"), global.width()},
                                     {QStringLiteral("height"), global.height()}});
        }
    }
    for (const QJsonValue &v : hidden)
        shown.append(v);
    return QJsonObject{{QStringLiteral("matches"), shown}};
}

orvik::App *app()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *a = qobject_cast<orvik::App *>(top))
            return a;
        if (auto *a = top->findChild<orvik::App *>())
            return a;
    }
    return nullptr;
}

QJsonObject location()
{
    QJsonObject out;
    if (orvik::App *a = app()) {
        out.insert(QStringLiteral("location"), a->router().location());
        out.insert(QStringLiteral("stack"), QJsonArray::fromStringList(a->router().stackLocations()));
        // a modal dialog of its own (the file dialog) takes the input while it is open
        QWidget *window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : a->window();
        out.insert(QStringLiteral("window"), QString::number(window->winId()));
        out.insert(QStringLiteral("windowActive"), window->isActiveWindow());
        // a modal dialog can hold the keyboard focus before the platform tells the application it is active
        const QWidget *focus = QApplication::focusWidget();
        out.insert(QStringLiteral("focusInWindow"),
                   QApplication::activeModalWidget() != nullptr && focus && focus->window() == window);
        const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
        out.insert(QStringLiteral("windowRect"),
                   QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
    } else {
        out.insert(QStringLiteral("location"), QJsonValue());
    }
    QWidget *focused = QApplication::focusWidget();
    out.insert(QStringLiteral("focus"), focused ? focused->objectName() + QLatin1Char(':')
                                                      + QString::fromLatin1(focused->metaObject()->className())
                                                : QString());
    return out;
}

QJsonObject screenshot(const QString &path)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    return QJsonObject{{QStringLiteral("saved"), !shot.isNull() && shot.save(path, "PNG")}};
}

QJsonObject answer(const QJsonObject &question)
{
    const QString op = question.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("find"))
        return find(question.value(QStringLiteral("name")).toString());
    if (op == QLatin1String("location"))
        return location();
    if (op == QLatin1String("screenshot"))
        return screenshot(question.value(QStringLiteral("path")).toString());
    return QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown op ") + op}};
}

void startProbe()
{
    const QString path = qEnvironmentVariable("ORVIK_JOURNEY_PROBE");
    if (path.isEmpty())
        return;
    QFile::remove(path);
    auto *server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qWarning("journey probe: cannot listen on %s", qPrintable(path));
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->canReadLine()) {
                    const QJsonObject question = QJsonDocument::fromJson(socket->readLine()).object();
                    socket->write(QJsonDocument(answer(question)).toJson(QJsonDocument::Compact) + '\n');
                }
                socket->flush();
            });
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
