#pragma once

#include "core/errors/app_exception.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Who the application is to the desktop's notification centre.
struct NotificationIdentity {
    QString appName;
    QString appUserModelId;
    QString activatorGuid;
};

// How one notification is presented. On Windows every toast has the default presentation; on platforms
// with channels a scheduled reminder goes to a maximum-importance channel, named when a name is given.
struct NotificationDetails {
    std::optional<QString> channelName;
    bool maxImportance = false;
};

struct PendingNotification {
    int id = 0;
    QString title;
    std::optional<QString> body;
    std::optional<QString> payload;
};

struct NotificationLaunchDetails {
    bool launchedByNotification = false;
    std::optional<QString> payload;
};

// The platform has no such operation (the service then takes its fallback).
class NotImplementedOnPlatform : public AppException {
public:
    explicit NotImplementedOnPlatform(const QString &operation)
        : AppException(operation + QStringLiteral(" is not implemented on this platform"))
    {
    }
};

// The process's local-notifications facility (Windows toast notifications on the target). Implementations
// live in platform/notifications/.
class LocalNotificationFacility {
public:
    using TapHandler = std::function<void(const std::optional<QString> &payload)>;

    virtual ~LocalNotificationFacility() = default;

    // False or no answer: see NotificationService::init.
    virtual QCoro::Task<std::optional<bool>> initialize(NotificationIdentity identity, TapHandler onTap) = 0;
    virtual QCoro::Task<std::optional<NotificationLaunchDetails>> launchDetails() = 0;
    virtual QCoro::Task<> show(int id, QString title, std::optional<QString> body, NotificationDetails details,
                               std::optional<QString> payload) = 0;
    virtual QCoro::Task<> schedule(int id, QString title, std::optional<QString> body, QDateTime at,
                                   NotificationDetails details, std::optional<QString> payload) = 0;
    virtual QCoro::Task<> cancel(int id) = 0;
    // Shown and pending.
    virtual QCoro::Task<> cancelAll() = 0;
    // Scheduled and not yet shown.
    virtual QCoro::Task<> cancelAllPending() = 0;
    virtual QCoro::Task<QList<PendingNotification>> pendingRequests() = 0;
    // Platforms with channels only; Windows has none.
    virtual bool hasChannels() const = 0;
    virtual QCoro::Task<> nameChannel(QString name) = 0;
    // Windows asks nothing and answers nothing.
    virtual QCoro::Task<std::optional<bool>> requestPermission() = 0;
    virtual QCoro::Task<std::optional<bool>> permissionGranted() = 0;
};

} // namespace orvik
