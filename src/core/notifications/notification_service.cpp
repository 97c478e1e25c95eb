#include "core/notifications/notification_service.h"

#include "core/logging/app_logger.h"
#include "core/notifications/device_timezone.h"
#include "core/notifications/notification_routing.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orvik {

namespace {

const QString kNotificationsTag = QStringLiteral("Notifications");

void info(const QString &what, std::exception_ptr error)
{
    AppLogger::info(kNotificationsTag, what + errorText(error));
}

bool saysNotImplemented(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NotImplementedOnPlatform &) {
        return true;
    } catch (...) {
        return errorText(error).toLower().contains(QLatin1String("not implemented"));
    }
}

} // namespace

NotificationService::NotificationService(std::shared_ptr<LocalNotificationFacility> facility, Describer describer,
                                         Clock &clock)
    : facility_(std::move(facility)), describer_(std::move(describer)), clock_(clock)
{
}

NotificationIdentity NotificationService::settingsFor(bool daro)
{
    if (daro)
        return {QStringLiteral("Orvik"), QStringLiteral("Halvaro.Orvik.Daro"),
                QStringLiteral("450991d7-fdc1-4947-a2f3-e98f7f4dc746")};
    return {QStringLiteral("Orvik"), QStringLiteral("Halvaro.Orvik"),
            QStringLiteral("4c9a97d5-ee53-4cf2-ac18-74f02c782271")};
}

NotificationDetails NotificationService::scheduledDetailsFor(const std::optional<QString> &channelName, bool hasChannels)
{
    NotificationDetails details;
    if (!hasChannels)
        return details; // the default toast, whatever the name
    details.maxImportance = true;
    if (channelName && !channelName->trimmed().isEmpty())
        details.channelName = channelName->trimmed();
    return details;
}

QCoro::Task<> NotificationService::init()
{
    if (initialized_)
        co_return;
    std::exception_ptr failure;
    try {
        DeviceTimezone::ensureDatabase();
        auto starting = facility_->initialize(initializationSettings(),
                                              [this](const std::optional<QString> &payload) { requestRoute(payload); });
        const std::optional<bool> answer = co_await std::move(starting);
        initialized_ = !answer.has_value() || *answer;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        initialized_ = false;
        AppLogger::error(kNotificationsTag, QStringLiteral("init failed"), failure, errorStackTrace(failure));
        co_return;
    }
    if (initialized_)
        co_await routeLaunchTap();
}

QCoro::Task<> NotificationService::routeLaunchTap()
{
    try {
        const auto launch = co_await facility_->launchDetails();
        if (launch && launch->launchedByNotification)
            requestRoute(launch->payload);
    } catch (...) {
        info(QStringLiteral("launch tap skipped: "), std::current_exception());
    }
}

void NotificationService::requestRoute(const std::optional<QString> &payload)
{
    if (payload && payload->startsWith(QLatin1Char('/')))
        NotificationRouting::request(*payload);
}

QCoro::Task<> NotificationService::schedule(NotificationReminder reminder)
{
    if (!initialized_)
        co_return;
    if (reminder.channel != QLatin1String("notification") || !reminder.isPending() || !reminder.dueDate.isValid()
        || reminder.dueDate < clock_.now())
        co_return;

    ReminderNotificationText text;
    std::exception_ptr describeFailure;
    try {
        auto describing = describer_(reminder);
        text = co_await std::move(describing);
    } catch (...) {
        describeFailure = std::current_exception();
    }
    if (describeFailure) {
        info(QStringLiteral("reminder text fell back: "), describeFailure);
        text = ReminderNotificationText::stored(reminder);
    }

    if (facility_->hasChannels() && text.channelName) {
        try {
            auto naming = facility_->nameChannel(*text.channelName);
            co_await std::move(naming);
        } catch (...) {
            info(QStringLiteral("channel name skipped: "), std::current_exception());
        }
    }

    try {
        // an instant: the toast shows at the due moment whatever the device's zone
        auto scheduling =
            facility_->schedule(reminderNotificationId(reminder.id), text.title, text.body, reminder.dueDate.toUTC(),
                                scheduledDetailsFor(text.channelName, facility_->hasChannels()), text.route);
        co_await std::move(scheduling);
    } catch (...) {
        info(QStringLiteral("schedule skipped: "), std::current_exception());
    }
}

QCoro::Task<> NotificationService::syncAll(QList<NotificationReminder> reminders)
{
    if (!initialized_)
        co_return;
    co_await cancelScheduled();
    for (const auto &reminder : reminders) {
        auto scheduling = schedule(reminder);
        co_await std::move(scheduling);
    }
}

QCoro::Task<> NotificationService::cancelScheduled()
{
    std::exception_ptr failure;
    try {
        co_await facility_->cancelAllPending();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!saysNotImplemented(failure))
        info(QStringLiteral("cancel scheduled failed: "), failure);

    std::exception_ptr oneByOne;
    try {
        const auto pending = co_await facility_->pendingRequests();
        for (const auto &p : pending)
            co_await facility_->cancel(p.id);
        co_return;
    } catch (...) {
        oneByOne = std::current_exception();
    }
    info(QStringLiteral("cancel one by one failed: "), oneByOne);
    try {
        co_await facility_->cancelAll();
    } catch (...) {
        // nothing more to try
    }
}

QCoro::Task<> NotificationService::cancel(int id)
{
    if (!initialized_)
        co_return;
    try {
        co_await facility_->cancel(id);
    } catch (...) {
    }
}

QCoro::Task<> NotificationService::cancelAll()
{
    if (!initialized_)
        co_return;
    try {
        co_await facility_->cancelAll();
    } catch (...) {
    }
}

QCoro::Task<NotificationShown> NotificationService::showNow(QString body, int id, QString payload, QString title)
{
    if (!initialized_)
        co_return NotificationShown{false, QStringLiteral("notifications are not set up on this device")};
    try {
        auto showing = facility_->show(id, title, body, NotificationDetails{}, payload);
        co_await std::move(showing);
    } catch (...) {
        const auto error = std::current_exception();
        info(QStringLiteral("showNow skipped: "), error);
        co_return NotificationShown{false, errorText(error)};
    }
    co_return NotificationShown{true, QString()};
}

QCoro::Task<std::optional<bool>> NotificationService::askOnce()
{
    auto request = inFlight_;
    if (!request) {
        request = std::make_shared<PermissionRequest>();
        inFlight_ = request;
        auto run = [](NotificationService *self, std::shared_ptr<PermissionRequest> r) -> QCoro::Task<> {
            try {
                r->answer = co_await self->facility_->requestPermission();
            } catch (...) {
                info(QStringLiteral("permission request skipped: "), std::current_exception());
            }
            r->done = true;
            if (self->inFlight_ == r)
                self->inFlight_.reset();
            for (auto h : std::exchange(r->waiters, {}))
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        };
        auto detached = run(this, request);
        Q_UNUSED(detached);
    }
    struct Awaiter {
        std::shared_ptr<PermissionRequest> request;
        bool await_ready() const noexcept { return request->done; }
        void await_suspend(std::coroutine_handle<> h) { request->waiters.push_back(h); }
        std::optional<bool> await_resume() const { return request->answer; }
    };
    Awaiter awaiter{request};
    co_return co_await awaiter;
}

QCoro::Task<std::optional<bool>> NotificationService::requestPermission()
{
    if (!initialized_)
        co_return false;
    asked_ = true;
    const std::optional<bool> answer = co_await askOnce();
    const std::optional<bool> granted = co_await permissionGranted();
    co_return granted.has_value() ? granted : answer;
}

QCoro::Task<std::optional<bool>> NotificationService::permissionGranted()
{
    if (!initialized_)
        co_return std::nullopt;
    try {
        co_return co_await facility_->permissionGranted();
    } catch (...) {
        info(QStringLiteral("permission check skipped: "), std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<> NotificationService::ensurePermission()
{
    if (!initialized_ || asked_)
        co_return;
    asked_ = true;
    co_await askOnce();
}

} // namespace orvik
