#include "data/sync/realtime/realtime_sync_plugin.h"

#include "../sync_fixture.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvik {
namespace {

QString syncHeadlineName(const SyncSnapshot &s)
{
    return syncPhaseName(s.phase) + QLatin1Char('/') + syncErrorKindName(s.errorKind);
}

// An engine of this device with the feed and triggers plugged in, another device (the dentist) writing.
struct PluggedEngine {
    test::SyncWorld world;
    FakeClock clock;
    Broadcaster<QList<ConnectionKind>> network;
    Broadcaster<AppLifecycleState> lifecycle;
    Broadcaster<int> session;
    bool lab = false;
    std::vector<bool> settled;
    RealtimeSyncPlugin *plugin = nullptr;
    test::RecordingHandler patients;
    std::unique_ptr<SyncEngine> engine;
    std::shared_ptr<SupabaseClient> dentist = world.clientFor(QStringLiteral("dentist"));

    PluggedEngine()
    {
        RealtimeFeed::resetProcessStateForTests();
        RealtimeSyncPluginOptions options;
        options.clock = &clock;
        auto client = world.client;
        options.client = [client]() -> SupabaseClient & { return *client; };
        options.useSystemSignals = false;
        options.connectivity = network.stream();
        options.lifecycle = lifecycle.stream();
        options.sessionChanges = session.stream();
        options.settleSeat = [this](bool isLab) -> QCoro::Task<> {
            settled.push_back(isLab);
            co_return;
        };
        SyncEngine::labSeatProvider = [this] { return lab; };
        SyncEngine::pluginFactory = [this, options](SyncEngine &e) {
            auto p = std::make_unique<RealtimeSyncPlugin>(e, options);
            plugin = p.get();
            std::vector<std::unique_ptr<SyncEnginePlugin>> out;
            out.push_back(std::move(p));
            return out;
        };
        engine = world.engine();
        engine->registerHandler(patients.make(QStringLiteral("patients")));
    }
    ~PluggedEngine()
    {
        if (engine)
            test::stopEngine(*engine);
    }

    bool liveAndSynced()
    {
        return test::waitUntil(
            [this] {
                const SyncSnapshot s = engine->status().value();
                return s.live && s.lastSyncedAt && s.phase == SyncPhase::idle;
            },
            10000);
    }
    void dentistWrites(const QString &id)
    {
        const QJsonObject row = test::withPatientNames({{QStringLiteral("id"), id},
                                                        {QStringLiteral("clinic_id"), world.clinicId},
                                                        {QStringLiteral("first_name"), QStringLiteral("Nasrin")},
                                                        {QStringLiteral("deleted"), false}});
        test::run(dentist->from(QStringLiteral("patients")).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    }
    bool handed(const QString &id)
    {
        return test::waitUntil(
            [&] {
                return std::any_of(patients.rows.begin(), patients.rows.end(),
                                   [&](const QJsonObject &r) { return r.value(QStringLiteral("id")).toString() == id; });
            },
            8000);
    }
};

TEST(RealtimeSyncPluginTest, AnotherDevicesChangeReachesTheHandlerWithoutAPull)
{
    PluggedEngine p;
    test::run(p.engine->start());
    ASSERT_TRUE(p.liveAndSynced()) << p.world.standin.log().toStdString();
    p.world.proxy.clear();
    p.patients.rows.clear();

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.dentistWrites(id);
    ASSERT_TRUE(p.handed(id));
    EXPECT_EQ(p.patients.rows.back().value(QStringLiteral("first_name")).toString(), QStringLiteral("Nasrin"));
    test::run(p.dentist->from(QStringLiteral("patients")).eq(QStringLiteral("id"), id).remove());
    ASSERT_TRUE(test::waitUntil([&] { return p.patients.rows.size() == 2; }, 8000));
    EXPECT_EQ(p.patients.rows.back(), (QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("__deleted"), true}}));
    EXPECT_TRUE(p.world.proxy.requestsTo(QStringLiteral("GET /rest/v1/patients")).isEmpty()) << "no pull was needed";

    test::run(p.engine->dispose());
    EXPECT_FALSE(p.engine->status().value().live);
}

TEST(RealtimeSyncPluginTest, NetworkLossAndReturnFollowTheFeed)
{
    PluggedEngine p;
    test::run(p.engine->start());
    ASSERT_TRUE(p.liveAndSynced());

    p.network.add({ConnectionKind::none});
    EXPECT_EQ(p.engine->status().value().phase, SyncPhase::offline);
    EXPECT_FALSE(p.engine->status().value().live);
    EXPECT_FALSE(p.plugin->feed()->live().value());

    p.world.proxy.clear();
    p.network.add({ConnectionKind::wifi});
    EXPECT_FALSE(test::logLinesWith(QStringLiteral("Back online — syncing")).isEmpty());
    EXPECT_TRUE(p.plugin->feed()->joining()) << "the channel is rebuilt";
    ASSERT_TRUE(p.liveAndSynced());
    EXPECT_FALSE(p.world.proxy.requestsTo(QStringLiteral("GET /rest/v1/patients")).isEmpty()) << "a cycle caught up";
}

TEST(RealtimeSyncPluginTest, BecomingLabRebuildsForTheLabTablesSettlesAndSyncs)
{
    PluggedEngine p;
    test::run(p.engine->start());
    ASSERT_TRUE(p.liveAndSynced());
    EXPECT_EQ(p.plugin->feed()->topic(), QStringLiteral("clinic:") + p.world.clinicId);

    p.session.add(1); // a session change that leaves the scope as it was
    EXPECT_TRUE(p.settled.empty());
    EXPECT_TRUE(p.plugin->feed()->live().value());

    p.lab = true;
    p.session.add(2);
    EXPECT_EQ(p.plugin->feed()->topic(), QStringLiteral("db-changes-1"));
    EXPECT_FALSE(test::logLinesWith(QStringLiteral("seat changed (lab: true) — rebuilding the live channel")).isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !p.settled.empty(); }));
    EXPECT_EQ(p.settled, std::vector<bool>{true});
    ASSERT_TRUE(p.liveAndSynced());

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.dentistWrites(id);
    EXPECT_TRUE(p.handed(id)) << "patients are a lab table";
}

// The server goes away with nothing waiting to upload: the feed's rebuild finds nothing there and runs the one
// cycle that asks the server, which fails offline; the feed is re-checked every 5 s meanwhile, so the server's
// return is live again within that time, whatever the feed's own rebuilds wait by then.
TEST(RealtimeSyncPluginTest, AnUnreachableServerIsOfflineWithNothingPendingAndItsReturnIsLiveWithinFiveSeconds)
{
    PluggedEngine p;
    test::run(p.engine->start());
    ASSERT_TRUE(p.liveAndSynced());
    const SyncSnapshot before = p.engine->status().value();
    EXPECT_EQ(before.pending, 0);

    p.world.standin.stop();
    ASSERT_TRUE(test::waitUntil([&] { return !p.engine->status().value().live; }, 8000));
    EXPECT_EQ(syncHeadlineName(p.engine->status().value()), QStringLiteral("idle/none")) << "a drop alone says nothing";
    p.clock.advance(std::chrono::seconds(2)); // the feed's first rebuild finds nothing listening
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const SyncSnapshot s = p.engine->status().value();
            return s.phase == SyncPhase::offline && s.errorKind == SyncErrorKind::network;
        },
        8000))
        << syncHeadlineName(p.engine->status().value()).toStdString();
    EXPECT_FALSE(test::logLinesWith(QStringLiteral("realtime server unreachable (")).isEmpty());
    EXPECT_EQ(p.engine->status().value().pending, 0);
    EXPECT_EQ(p.engine->status().value().lastSyncedAt, before.lastSyncedAt) << "the last good sync is kept";
    ASSERT_TRUE(test::waitUntil([&] { return !p.engine->isCycleRunning(); }));

    // more failed rebuilds run no more cycles
    p.world.proxy.clear();
    for (int i = 0; i < 3; ++i) {
        p.clock.advance(RealtimeSyncPlugin::kReachCheck);
        test::waitUntil([] { return false; }, 100);
    }
    EXPECT_TRUE(p.world.proxy.requestsTo(QStringLiteral("GET /rest/v1/")).isEmpty());
    EXPECT_EQ(p.engine->status().value().phase, SyncPhase::offline);

    // the stand-in starts again behind the relay; the next re-check finds it, the catch-up cycle clears the error
    QFile::remove(test::testHome() + QStringLiteral("/standin.env")); // the new one tells its own address
    test::Standin again;
    p.world.proxy.setTarget(again.url());
    p.clock.advance(RealtimeSyncPlugin::kReachCheck);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const SyncSnapshot s = p.engine->status().value();
            return s.live && s.phase == SyncPhase::idle && s.errorKind == SyncErrorKind::none;
        },
        8000))
        << syncHeadlineName(p.engine->status().value()).toStdString();
    EXPECT_GT(*p.engine->status().value().lastSyncedAt, *before.lastSyncedAt);
}

} // namespace
} // namespace orvik
