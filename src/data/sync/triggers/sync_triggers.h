#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// A kind of network connection the platform reports; a report holding only `none` (or nothing) is offline.
enum class ConnectionKind { none, wifi, ethernet, mobile, vpn, bluetooth, other };
// The application's lifecycle as the platform reports it; only `resumed` starts anything.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// What the tick's due rule reads of the engine's status.
struct SyncDueInputs {
    std::optional<QDateTime> lastSyncedAt;
    bool live = false;
    int pending = 0;
};

struct SyncTriggerHooks {
    std::function<void()> syncNow; // one cycle (single flight: a running one runs again)
    std::function<void()> ensureLive; // re-check the realtime feed (may be empty)
    std::function<void()> wentOffline; // the network is gone: phase offline, feed not live (may be empty)
    std::function<SyncDueInputs()> status; // read at every tick
};

// The events that start sync cycles besides writes: the network coming back, the application resuming and
// the 60 s fallback tick when a cycle is due. Time is the given clock's.
class SyncTriggers {
public:
    SyncTriggers(Clock &clock, SyncTriggerHooks hooks, Stream<QList<ConnectionKind>> connectivity = {},
                 Stream<AppLifecycleState> lifecycle = {});
    ~SyncTriggers();
    SyncTriggers(const SyncTriggers &) = delete;
    SyncTriggers &operator=(const SyncTriggers &) = delete;

    // Listens to both streams and arms the tick. Does nothing when started.
    void start();
    // Stops listening and cancels the tick.
    void stop();
    bool started() const { return started_; }

    // Any kind but none: "Back online — syncing", the feed re-checked and a cycle; otherwise offline.
    void onConnectivity(const QList<ConnectionKind> &kinds);
    // Resumed: the feed re-checked and a cycle; other states are ignored.
    void onLifecycle(AppLifecycleState state);
    // The fallback tick: the feed re-checked, then a cycle when one is due.
    void tick();

private:
    QCoro::Task<> tickLoop(int generation);

    Clock &clock_;
    SyncTriggerHooks hooks_;
    Stream<QList<ConnectionKind>> connectivity_;
    Stream<AppLifecycleState> lifecycle_;
    Subscription connectivitySub_;
    Subscription lifecycleSub_;
    bool started_ = false;
    int generation_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The platform's reports: connectivity from Qt's network information (nothing when no backend is available),
// the lifecycle from the application's state (active after another state is a resume).
Stream<QList<ConnectionKind>> systemConnectivity();
Stream<AppLifecycleState> systemLifecycle();

} // namespace orvik
