#pragma once

#include "core/notifications/notification_facility.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

class QTimer;

namespace orvik {

// Local notifications through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). Where no such service runs, initialisation answers false and the service stays quiet.
// Scheduled notifications live in this process: they are shown by a timer while the application runs.
class DesktopNotificationFacility final : public QObject, public LocalNotificationFacility {
    Q_OBJECT
public:
    explicit DesktopNotificationFacility(QDBusConnection connection = QDBusConnection::sessionBus());
    ~DesktopNotificationFacility() override;

    QCoro::Task<std::optional<bool>> initialize(NotificationIdentity identity, TapHandler onTap) override;
    QCoro::Task<std::optional<NotificationLaunchDetails>> launchDetails() override;
    QCoro::Task<> show(int id, QString title, std::optional<QString> body, NotificationDetails details,
                       std::optional<QString> payload) override;
    QCoro::Task<> schedule(int id, QString title, std::optional<QString> body, QDateTime at,
                           NotificationDetails details, std::optional<QString> payload) override;
    QCoro::Task<> cancel(int id) override;
    QCoro::Task<> cancelAll() override;
    QCoro::Task<> cancelAllPending() override;
    QCoro::Task<QList<PendingNotification>> pendingRequests() override;
    bool hasChannels() const override { return false; }
    QCoro::Task<> nameChannel(QString name) override;
    QCoro::Task<std::optional<bool>> requestPermission() override;
    QCoro::Task<std::optional<bool>> permissionGranted() override;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    struct Scheduled {
        PendingNotification notification;
        NotificationDetails details;
        QTimer *timer = nullptr;
    };

    QCoro::Task<> notify(int id, QString title, std::optional<QString> body, NotificationDetails details,
                         std::optional<QString> payload);
    void dropScheduled(int id);
    void fireAndForgetShow(int id, QString title, std::optional<QString> body, NotificationDetails details,
                           std::optional<QString> payload);

    QDBusConnection connection_;
    NotificationIdentity identity_;
    TapHandler onTap_;
    bool ready_ = false;
    bool bodyMarkup_ = false;
    QHash<int, uint> serverIdOf_; // our id -> the service's id of the shown notification
    QHash<uint, QString> payloadOf_; // the service's id -> the route a tap opens
    QHash<int, Scheduled> scheduled_;
    QSet<int> showing_; // a Notify call is on its way
    QSet<int> cancelledWhileShowing_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace orvik
