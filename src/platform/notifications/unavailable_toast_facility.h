#pragma once

#include "core/notifications/notification_facility.h"

namespace orvik {

// Windows toast notifications on a machine that has none: initialisation answers false (so the service stays
// uninitialised and every later call is a no-op), and an operation called anyway does nothing.
class UnavailableToastFacility final : public LocalNotificationFacility {
public:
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

    const NotificationIdentity &identity() const { return identity_; }

private:
    NotificationIdentity identity_;
};

} // namespace orvik
