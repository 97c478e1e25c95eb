#include "app/sync_lifecycle_observer.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "data/device/device_gate.h"
#include "data/sync/sync_engine.h"

namespace orvik {

SyncLifecycleObserver::SyncLifecycleObserver(EngineLookup engine, Stream<AppLifecycleState> lifecycle)
    : engine_(std::move(engine))
{
    if (!engine_)
        engine_ = []() -> std::shared_ptr<SyncEngine> {
            return sl().isRegistered<SyncEngine>() ? sl().get<SyncEngine>() : nullptr;
        };
    if (lifecycle.isNull())
        lifecycle = systemLifecycle();
    subscription_ = lifecycle.listen([this](AppLifecycleState state) { onLifecycle(state); });
}

void SyncLifecycleObserver::onLifecycle(AppLifecycleState state)
{
    if (state != AppLifecycleState::resumed)
        return;
    if (const auto engine = engine_(); engine && engine->isStarted()) {
        engine->ensureLive();
        fireAndForget(engine->syncNow(), QStringLiteral("SyncEngine"), QStringLiteral("sync cycle on resume"));
    }
    DeviceGate::instance().onAppResumed();
}

} // namespace orvik
