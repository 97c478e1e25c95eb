#pragma once

#include "core/async/clock.h"
#include "core/notifications/notification_facility.h"

#include <QMap>

#include <chrono>

namespace orvik {

// A notification facility for tests: keeps what is shown and scheduled, can fail any operation, and taps.
class FakeNotificationFacility final : public LocalNotificationFacility {
public:
    struct Entry {
        int id = 0;
        QString title;
        std::optional<QString> body;
        std::optional<QDateTime> at; // absent: shown at once
        NotificationDetails details;
        std::optional<QString> payload;
    };

    // What initialize answers, or throws when failInit.
    std::optional<bool> initAnswer = true;
    bool failInit = false;
    std::optional<NotificationLaunchDetails> launch;
    bool failLaunch = false;
    bool failSchedule = false;
    bool failShow = false;
    // cancelAllPending: "not implemented" or another failure
    bool cancelPendingUnimplemented = false;
    bool failCancelPending = false;
    bool failPendingList = false;
    bool channels = false;
    // a permission request waits this long on the clock, when one is given
    Clock *permissionClock = nullptr;
    // showing a notification waits 100 ms on the clock, when one is given
    Clock *showClock = nullptr;
    std::optional<bool> permissionAnswer;
    std::optional<bool> grantState;

    QMap<int, Entry> shown;
    // Every notification shown, in order (a later one of the same id replaces it in `shown`).
    QList<Entry> shownLog;
    QMap<int, Entry> scheduled;
    QList<QString> channelNames;
    NotificationIdentity identity;
    int permissionRequests = 0;
    int cancelAllCalls = 0;
    QList<int> cancelled;

    // The user clicks a notification.
    void tap(const std::optional<QString> &payload)
    {
        if (onTap_)
            onTap_(payload);
    }

    QCoro::Task<std::optional<bool>> initialize(NotificationIdentity id, TapHandler onTap) override
    {
        if (failInit)
            throw StateError(QStringLiteral("toast registration failed"));
        identity = std::move(id);
        onTap_ = std::move(onTap);
        co_return initAnswer;
    }
    QCoro::Task<std::optional<NotificationLaunchDetails>> launchDetails() override
    {
        if (failLaunch)
            throw StateError(QStringLiteral("no launch details"));
        co_return launch;
    }
    QCoro::Task<> show(int id, QString title, std::optional<QString> body, NotificationDetails details,
                       std::optional<QString> payload) override
    {
        if (showClock)
            co_await showClock->sleep(std::chrono::milliseconds(100));
        if (failShow)
            throw StateError(QStringLiteral("show refused"));
        const Entry entry{id, title, body, std::nullopt, details, payload};
        shown.insert(id, entry);
        shownLog.append(entry);
        co_return;
    }
    QCoro::Task<> schedule(int id, QString title, std::optional<QString> body, QDateTime at,
                           NotificationDetails details, std::optional<QString> payload) override
    {
        if (failSchedule)
            throw StateError(QStringLiteral("schedule refused"));
        scheduled.insert(id, Entry{id, title, body, at, details, payload});
        co_return;
    }
    QCoro::Task<> cancel(int id) override
    {
        cancelled.append(id);
        scheduled.remove(id);
        shown.remove(id);
        co_return;
    }
    QCoro::Task<> cancelAll() override
    {
        ++cancelAllCalls;
        scheduled.clear();
        shown.clear();
        co_return;
    }
    QCoro::Task<> cancelAllPending() override
    {
        if (cancelPendingUnimplemented)
            throw NotImplementedOnPlatform(QStringLiteral("cancelAllPendingNotifications"));
        if (failCancelPending)
            throw StateError(QStringLiteral("cancel pending refused"));
        scheduled.clear();
        co_return;
    }
    QCoro::Task<QList<PendingNotification>> pendingRequests() override
    {
        if (failPendingList)
            throw StateError(QStringLiteral("pending list refused"));
        QList<PendingNotification> out;
        for (const auto &e : scheduled)
            out.append(PendingNotification{e.id, e.title, e.body, e.payload});
        co_return out;
    }
    bool hasChannels() const override { return channels; }
    QCoro::Task<> nameChannel(QString name) override
    {
        channelNames.append(name);
        co_return;
    }
    QCoro::Task<std::optional<bool>> requestPermission() override
    {
        ++permissionRequests;
        if (permissionClock)
            co_await permissionClock->sleep(std::chrono::milliseconds(100));
        co_return permissionAnswer;
    }
    QCoro::Task<std::optional<bool>> permissionGranted() override { co_return grantState; }

private:
    TapHandler onTap_;
};

} // namespace orvik
