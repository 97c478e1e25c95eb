#include "platform/notifications/desktop_notification_facility.h"

#include "core/async/fire_and_forget.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#include <qcorosignal.h>

#include <limits>

namespace orvik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Waits for a D-Bus reply on the event loop; a D-Bus error becomes an exception.
QCoro::Task<QDBusMessage> callAsync(QDBusConnection connection, QDBusMessage message)
{
    QDBusPendingCall pending = connection.asyncCall(message, 5000);
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(pending);
    if (!watcher->isFinished()) {
        auto finishing = qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
        co_await std::move(finishing);
    }
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw AppException(QStringLiteral("desktop notifications: ") + reply.errorName() + QStringLiteral(": ")
                           + reply.errorMessage());
    co_return reply;
}

} // namespace

DesktopNotificationFacility::DesktopNotificationFacility(QDBusConnection connection)
    : connection_(std::move(connection))
{
}

DesktopNotificationFacility::~DesktopNotificationFacility()
{
    for (auto &s : scheduled_)
        delete s.timer;
}

QCoro::Task<std::optional<bool>> DesktopNotificationFacility::initialize(NotificationIdentity identity, TapHandler onTap)
{
    identity_ = std::move(identity);
    onTap_ = std::move(onTap);
    ready_ = false;
    if (!connection_.isConnected() || !connection_.interface())
        co_return false;
    const auto registered = connection_.interface()->isServiceRegistered(kService);
    if (!registered.isValid() || !registered.value())
        co_return false;
    auto asking = callAsync(connection_, methodCall(QStringLiteral("GetCapabilities")));
    const QDBusMessage reply = co_await std::move(asking);
    const QStringList capabilities = reply.arguments().value(0).toStringList();
    bodyMarkup_ = capabilities.contains(QStringLiteral("body-markup"));
    connection_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                        SLOT(onActionInvoked(uint, QString)));
    connection_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                        SLOT(onNotificationClosed(uint, uint)));
    ready_ = true;
    co_return true;
}

QCoro::Task<std::optional<NotificationLaunchDetails>> DesktopNotificationFacility::launchDetails()
{
    // The desktop's service cannot start the application for a click: nothing launched it.
    co_return NotificationLaunchDetails{};
}

QCoro::Task<> DesktopNotificationFacility::notify(int id, QString title, std::optional<QString> body,
                                                  NotificationDetails details, std::optional<QString> payload)
{
    if (!ready_)
        co_return;
    QString text = body.value_or(QString());
    // a service that reads markup must not read a patient's name as markup
    if (bodyMarkup_)
        text = text.toHtmlEscaped();
    QStringList actions;
    if (payload && !payload->isEmpty())
        actions << kDefaultAction << QStringLiteral("Open");
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(details.maxImportance ? 2 : 1));
    if (!identity_.appUserModelId.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), identity_.appUserModelId);
    auto message = methodCall(QStringLiteral("Notify"));
    message << identity_.appName << serverIdOf_.value(id, 0u) << QString() << title << text << actions << hints
            << qint32(-1);
    showing_.insert(id);
    QDBusMessage reply;
    try {
        auto calling = callAsync(connection_, message);
        reply = co_await std::move(calling);
    } catch (...) {
        showing_.remove(id);
        cancelledWhileShowing_.remove(id);
        throw;
    }
    showing_.remove(id);
    const uint serverId = reply.arguments().value(0).toUInt();
    if (cancelledWhileShowing_.remove(id)) {
        // cancelled before the service answered: close it now rather than leave it on screen
        auto close = methodCall(QStringLiteral("CloseNotification"));
        close << serverId;
        connection_.call(close, QDBus::NoBlock);
        co_return;
    }
    serverIdOf_.insert(id, serverId);
    if (payload && !payload->isEmpty())
        payloadOf_.insert(serverId, *payload);
    else
        payloadOf_.remove(serverId);
}

QCoro::Task<> DesktopNotificationFacility::show(int id, QString title, std::optional<QString> body,
                                                NotificationDetails details, std::optional<QString> payload)
{
    dropScheduled(id);
    auto showing = notify(id, std::move(title), std::move(body), details, std::move(payload));
    co_await std::move(showing);
}

QCoro::Task<> DesktopNotificationFacility::schedule(int id, QString title, std::optional<QString> body, QDateTime at,
                                                    NotificationDetails details, std::optional<QString> payload)
{
    dropScheduled(id);
    if (!ready_)
        co_return;
    Scheduled entry;
    entry.notification = PendingNotification{id, title, body, payload};
    entry.details = details;
    entry.timer = new QTimer;
    entry.timer->setSingleShot(true);
    const qint64 wait = std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(at.toUTC()));
    // a timer runs at most ~24.8 days; a longer wait re-arms at the end of each stretch
    entry.timer->setInterval(static_cast<int>(std::min<qint64>(wait, std::numeric_limits<int>::max())));
    std::weak_ptr<int> alive = life_;
    QObject::connect(entry.timer, &QTimer::timeout, this, [this, alive, id, at] {
        if (alive.expired())
            return;
        auto it = scheduled_.find(id);
        if (it == scheduled_.end())
            return;
        const qint64 left = QDateTime::currentDateTimeUtc().msecsTo(at.toUTC());
        if (left > 0) {
            it->timer->start(static_cast<int>(std::min<qint64>(left, std::numeric_limits<int>::max())));
            return;
        }
        const Scheduled due = *it;
        due.timer->deleteLater();
        scheduled_.erase(it);
        const PendingNotification &n = due.notification;
        fireAndForgetShow(n.id, n.title, n.body, due.details, n.payload);
    });
    entry.timer->start();
    scheduled_.insert(id, entry);
    co_return;
}

void DesktopNotificationFacility::fireAndForgetShow(int id, QString title, std::optional<QString> body,
                                                    NotificationDetails details, std::optional<QString> payload)
{
    // a due reminder that cannot be shown is logged; the next sync start arms the alarms again
    auto showing = notify(id, std::move(title), std::move(body), details, std::move(payload));
    fireAndForget(std::move(showing), QStringLiteral("Notifications"), QStringLiteral("showing a scheduled reminder"));
}

void DesktopNotificationFacility::dropScheduled(int id)
{
    auto it = scheduled_.find(id);
    if (it == scheduled_.end())
        return;
    it->timer->stop();
    it->timer->deleteLater();
    scheduled_.erase(it);
}

QCoro::Task<> DesktopNotificationFacility::cancel(int id)
{
    dropScheduled(id);
    if (showing_.contains(id))
        cancelledWhileShowing_.insert(id);
    const auto it = serverIdOf_.find(id);
    if (it == serverIdOf_.end() || !ready_)
        co_return;
    const uint serverId = *it;
    serverIdOf_.erase(it);
    payloadOf_.remove(serverId);
    auto message = methodCall(QStringLiteral("CloseNotification"));
    message << serverId;
    auto closing = callAsync(connection_, message);
    co_await std::move(closing);
}

QCoro::Task<> DesktopNotificationFacility::cancelAll()
{
    auto pending = cancelAllPending();
    co_await std::move(pending);
    for (int id : std::as_const(showing_))
        cancelledWhileShowing_.insert(id);
    const QList<int> shown = serverIdOf_.keys();
    for (int id : shown) {
        auto cancelling = cancel(id);
        co_await std::move(cancelling);
    }
}

QCoro::Task<> DesktopNotificationFacility::cancelAllPending()
{
    const QList<int> ids = scheduled_.keys();
    for (int id : ids)
        dropScheduled(id);
    co_return;
}

QCoro::Task<QList<PendingNotification>> DesktopNotificationFacility::pendingRequests()
{
    QList<PendingNotification> out;
    for (const auto &s : scheduled_)
        out << s.notification;
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    co_return out;
}

QCoro::Task<> DesktopNotificationFacility::nameChannel(QString)
{
    co_return;
}

QCoro::Task<std::optional<bool>> DesktopNotificationFacility::requestPermission()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> DesktopNotificationFacility::permissionGranted()
{
    co_return std::nullopt;
}

void DesktopNotificationFacility::onActionInvoked(uint serverId, const QString &actionKey)
{
    if (actionKey != kDefaultAction)
        return;
    const auto it = payloadOf_.constFind(serverId);
    if (it == payloadOf_.constEnd())
        return; // another application's notification, or one without a route
    if (onTap_)
        onTap_(*it);
}

void DesktopNotificationFacility::onNotificationClosed(uint serverId, uint)
{
    payloadOf_.remove(serverId);
    for (auto it = serverIdOf_.begin(); it != serverIdOf_.end();) {
        if (*it == serverId)
            it = serverIdOf_.erase(it);
        else
            ++it;
    }
}

} // namespace orvik
