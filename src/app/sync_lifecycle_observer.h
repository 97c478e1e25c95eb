#pragma once

#include "core/async/stream.h"
#include "data/sync/triggers/sync_triggers.h"

#include <functional>
#include <memory>

namespace orvik {

class SyncEngine;

// Follows the application's return to the foreground: a started engine makes its feed live again and
// syncs, and the device gate gets its resume refresh. The engine is asked for at every event, so one
// that is replaced or not built yet is never held.
class SyncLifecycleObserver {
public:
    using EngineLookup = std::function<std::shared_ptr<SyncEngine>()>;

    // Defaults: the registry's SyncEngine when registered; the application's state changes.
    explicit SyncLifecycleObserver(EngineLookup engine = {}, Stream<AppLifecycleState> lifecycle = {});
    SyncLifecycleObserver(const SyncLifecycleObserver &) = delete;
    SyncLifecycleObserver &operator=(const SyncLifecycleObserver &) = delete;

    void onLifecycle(AppLifecycleState state);

private:
    EngineLookup engine_;
    Subscription subscription_;
};

} // namespace orvik
