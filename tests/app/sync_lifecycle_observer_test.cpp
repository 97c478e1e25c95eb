#include "app/sync_lifecycle_observer.h"
#include "core/secure/in_memory_secure_storage.h"
#include "core/secure/secure_local_storage.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/device/device_gate.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

class CountingCheckIn final : public DeviceVerdictSource {
public:
    int calls = 0;
    QCoro::Task<std::optional<DeviceVerdict>> checkIn(std::optional<QJsonObject>) override
    {
        ++calls;
        co_return std::nullopt;
    }
};

} // namespace

TEST(SyncLifecycleObserver, AReturnToTheForegroundSyncsAStartedEngineAndGivesTheGateItsResumeRefresh)
{
    SyncEngine::resetProvidersForTests();
    const auto plugins = std::exchange(SyncEngine::pluginFactory, nullptr);
    SupabaseConfig config;
    config.url = QStringLiteral("http://127.0.0.1:9");
    config.anonKey = QStringLiteral("anon");
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    SupabaseClient client(config);
    SyncEngine::Options options;
    options.client = [&client]() -> SupabaseClient & { return client; };
    auto engine = std::make_shared<SyncEngine>(test::SyncWorld::openDatabase(QStringLiteral("observer.db")), options);

    auto source = std::make_shared<CountingCheckIn>();
    DeviceGateOptions gateOptions;
    gateOptions.source = source;
    DeviceGate::resetForTests(gateOptions);
    DeviceGate::instance().startRefreshCadence();

    Broadcaster<AppLifecycleState> lifecycle;
    int lookups = 0;
    SyncLifecycleObserver observer(
        [&]() -> std::shared_ptr<SyncEngine> {
            ++lookups;
            return engine;
        },
        lifecycle.stream());
    int published = 0;
    auto counting = engine->status().changes().listen([&](const SyncSnapshot &) { ++published; });

    for (AppLifecycleState state : {AppLifecycleState::inactive, AppLifecycleState::hidden, AppLifecycleState::paused})
        lifecycle.add(state);
    test::drainEvents();
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(source->calls, 0);

    // an engine that was never started is left alone; the gate still hears of the return
    lifecycle.add(AppLifecycleState::resumed);
    test::drainEvents();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(published, 0);
    EXPECT_EQ(source->calls, 1);

    test::run(engine->start());
    ASSERT_TRUE(test::waitUntil([&] { return !engine->isCycleRunning(); }));
    published = 0;
    lifecycle.add(AppLifecycleState::resumed);
    EXPECT_TRUE(test::waitUntil([&] { return published > 0; }));
    EXPECT_EQ(lookups, 2);

    test::run(engine->dispose());
    DeviceGate::resetForTests();
    SyncEngine::pluginFactory = plugins;
}
