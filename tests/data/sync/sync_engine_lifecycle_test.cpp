#include "data/remote/loopback_http.h"
#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {
// Counts what the engine builds and starts of its plugins.
struct PluginCount {
    int built = 0;
    int started = 0;
    int stopped = 0;
};

class CountingPlugin final : public SyncEnginePlugin {
public:
    explicit CountingPlugin(PluginCount &count) : count_(count) { }
    void start() override { ++count_.started; }
    void stop() override { ++count_.stopped; }

private:
    PluginCount &count_;
};

// An engine over a loopback backend that answers every read with one row of the session's clinic; the
// `notes` handler holds each row until `release` completes, so a cycle can be kept running.
struct LifecycleWorld {
    test::LoopbackHttp api{[](const test::LoopbackHttp::Received &) {
        return test::LoopbackHttp::Answer{200, R"([{"id":"n1","clinic_id":"clinic-1"}])"};
    }};
    std::shared_ptr<db::AppDatabase> db = test::SyncWorld::openDatabase(QStringLiteral("lifecycle.db"));
    std::shared_ptr<SupabaseClient> client;
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15), Qt::UTC)};
    std::unique_ptr<SyncEngine> engine;
    PluginCount plugins;
    OneShotSignal release;
    int held = 0;

    LifecycleWorld()
    {
        SyncEngine::resetProvidersForTests();
        SyncEngine::pluginFactory = [this](SyncEngine &) {
            ++plugins.built;
            std::vector<std::unique_ptr<SyncEnginePlugin>> out;
            out.push_back(std::make_unique<CountingPlugin>(plugins));
            return out;
        };
        SupabaseConfig config;
        config.url = api.url();
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_shared<SupabaseClient>(config);
        SyncEngine::Options options;
        options.clock = &clock;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        engine = std::make_unique<SyncEngine>(db, options);
        ClinicSession::instance().clinicId = QStringLiteral("clinic-1");
        ClinicSession::instance().userId = QStringLiteral("user-1");
    }
    ~LifecycleWorld()
    {
        release.complete();
        test::waitUntil([this] { return !engine->isCycleRunning(); });
        engine.reset();
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().userId.reset();
        SyncEngine::resetProvidersForTests();
    }
    void holdNotes()
    {
        engine->registerHandler(
            std::make_shared<FunctionSyncHandler>(QStringLiteral("notes"), [this](QJsonObject) -> QCoro::Task<> {
                ++held;
                auto waiting = release.wait();
                co_await waiting;
            }));
    }
};
} // namespace

TEST(SyncEngineLifecycle, StartTwiceRunsTheStartUpOnceAndDisposeThenStartStartsAgain)
{
    LifecycleWorld w;
    test::run(w.engine->start());
    test::run(w.engine->start());
    EXPECT_EQ(w.plugins.built, 1);
    EXPECT_EQ(w.plugins.started, 1);
    EXPECT_TRUE(w.engine->isStarted());

    test::run(w.engine->dispose());
    EXPECT_EQ(w.plugins.stopped, 1);
    test::run(w.engine->start());
    EXPECT_EQ(w.plugins.started, 2);
    EXPECT_FALSE(w.engine->firstCycle().isDone()); // a new first-cycle signal
    test::run(w.engine->dispose());
}

TEST(SyncEngineLifecycle, ADisposeDuringStartLeavesNoPluginStarted)
{
    LifecycleWorld w;
    auto starting = w.engine->start(); // suspended on the pending count
    test::run(w.engine->dispose());
    test::run(std::move(starting));
    EXPECT_EQ(w.plugins.built, 0);
    EXPECT_EQ(w.plugins.started, 0);
    EXPECT_FALSE(w.engine->isStarted());
    EXPECT_FALSE(w.engine->isCycleRunning()); // nor a cycle asked for
}

TEST(SyncEngineLifecycle, ARestartDuringStartStartsThePluginsOnce)
{
    LifecycleWorld w;
    auto firstStart = w.engine->start();
    test::run(w.engine->dispose());
    auto secondStart = w.engine->start();
    test::run(std::move(firstStart));
    test::run(std::move(secondStart));
    EXPECT_EQ(w.plugins.built, 1);
    EXPECT_EQ(w.plugins.started, 1);
    EXPECT_TRUE(w.engine->isStarted());
    test::run(w.engine->dispose());
}

TEST(SyncEngineLifecycle, QuiesceWaitsFiveSecondsForARunningCycleThenLogsAndReturns)
{
    LifecycleWorld w;
    w.holdNotes();
    auto cycle = w.engine->syncNow();
    ASSERT_TRUE(test::waitUntil([&] { return w.held == 1; }, 10000));
    ASSERT_TRUE(w.engine->isCycleRunning());

    bool returned = false;
    auto quiescing = [&]() -> QCoro::Task<> {
        auto q = w.engine->quiesce();
        co_await std::move(q);
        returned = true;
    };
    auto waiting = quiescing();
    test::waitUntil([] { return false; }, 50);
    w.clock.advance(4999ms);
    test::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(returned);
    w.clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return returned; }, 2000));
    EXPECT_TRUE(w.engine->isCycleRunning());
    EXPECT_EQ(test::logLinesWith(QStringLiteral("quiesce: cycle still running after 0:00:05.000000")).size(), 1);
    test::run(std::move(waiting));

    // A cycle that ends within the limit lets quiesce return at once, without the line.
    auto again = w.engine->quiesce();
    w.release.complete();
    test::run(std::move(again));
    test::run(std::move(cycle));
    EXPECT_EQ(test::logLinesWith(QStringLiteral("quiesce: cycle still running")).size(), 1);
}
