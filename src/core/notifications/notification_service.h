#pragma once

#include "core/async/clock.h"
#include "core/notifications/notification_facility.h"
#include "core/notifications/notification_reminder.h"

#include <QList>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

// Whether a notification reached the desktop, and why not when it did not.
struct NotificationShown {
    bool shown = false;
    QString reason; // empty when shown
};

// Shows and schedules the application's local notifications and hands a tapped one's route to
// NotificationRouting. Nothing here fails towards its caller: failures are logged under "Notifications".
class NotificationService {
public:
    using Describer = std::function<QCoro::Task<ReminderNotificationText>(NotificationReminder)>;

    static constexpr int kAlertsNotificationId = 41447;
    static constexpr int kDeviceRequestNotificationBase = 930000;

    NotificationService(std::shared_ptr<LocalNotificationFacility> facility, Describer describer,
                        Clock &clock = Clock::system());

    // The identity of this build (true: the Iranian region's) on the desktop.
    static NotificationIdentity settingsFor(bool daro);
    static NotificationIdentity initializationSettings() { return settingsFor(true); }
    static NotificationDetails scheduledDetailsFor(const std::optional<QString> &channelName, bool hasChannels);

    QCoro::Task<> init();
    bool initialized() const { return initialized_; }

    QCoro::Task<> schedule(NotificationReminder reminder);
    QCoro::Task<> syncAll(QList<NotificationReminder> reminders);
    QCoro::Task<> cancel(int id);
    QCoro::Task<> cancelAll();
    // Never throws: a notification the facility could not show is reported, with the cause, and logged.
    QCoro::Task<NotificationShown> showNow(QString body, int id, QString payload, QString title);

    QCoro::Task<std::optional<bool>> requestPermission();
    QCoro::Task<std::optional<bool>> permissionGranted();
    QCoro::Task<> ensurePermission();

private:
    struct PermissionRequest {
        bool done = false;
        std::optional<bool> answer;
        std::vector<std::coroutine_handle<>> waiters;
    };

    void requestRoute(const std::optional<QString> &payload);
    QCoro::Task<> routeLaunchTap();
    QCoro::Task<> cancelScheduled();
    QCoro::Task<std::optional<bool>> askOnce();

    std::shared_ptr<LocalNotificationFacility> facility_;
    Describer describer_;
    Clock &clock_;
    bool initialized_ = false;
    bool asked_ = false;
    std::shared_ptr<PermissionRequest> inFlight_;
};

} // namespace orvik
