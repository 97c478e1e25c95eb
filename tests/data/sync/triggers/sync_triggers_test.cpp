#include "core/logging/app_logger.h"
#include "data/sync/triggers/sync_liveness.h"
#include "data/sync/triggers/sync_triggers.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace std::chrono_literals;

TEST(FallbackSyncDueTest, DueRuleTable)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    struct Case {
        std::optional<int> syncedSecondsAgo;
        bool live;
        int pending;
        bool due;
    };
    const Case cases[] = {
        {std::nullopt, true, 0, true}, {std::nullopt, false, 5, true}, // never synced: always
        {100, true, 0, false},         {599, true, 0, false},          {600, true, 0, true}, {100, false, 0, false},
        {119, false, 0, false},        {120, false, 0, true},          {29, true, 1, false}, {30, true, 1, true},
        {30, false, 3, true},          {-50, false, 0, false}, // a last sync "in the future" (clock moved back) waits
    };
    for (const Case &c : cases) {
        const std::optional<QDateTime> last =
            c.syncedSecondsAgo ? std::optional<QDateTime>(now.addSecs(-*c.syncedSecondsAgo)) : std::nullopt;
        EXPECT_EQ(fallbackSyncDue(last, c.live, now, c.pending), c.due)
            << "ago " << (c.syncedSecondsAgo ? *c.syncedSecondsAgo : -1) << " live " << c.live << " pending "
            << c.pending;
    }
}

struct TriggerFixture {
    FakeClock clock;
    int syncs = 0;
    int ensures = 0;
    int offline = 0;
    SyncDueInputs status;
    Broadcaster<QList<ConnectionKind>> network;
    Broadcaster<AppLifecycleState> lifecycle;
    SyncTriggers triggers{
        clock,
        SyncTriggerHooks{[this] { ++syncs; }, [this] { ++ensures; }, [this] { ++offline; }, [this] { return status; }},
        network.stream(), lifecycle.stream()};
};

TEST(SyncTriggersTest, TickRunsACycleOnlyWhenDue)
{
    TriggerFixture f;
    f.status = {f.clock.now(), true, 0};
    f.triggers.start();
    f.clock.advance(59s);
    EXPECT_EQ(f.ensures, 0);
    f.clock.advance(1s);
    EXPECT_EQ(f.ensures, 1) << "every tick re-checks the feed";
    EXPECT_EQ(f.syncs, 0) << "60 s after a sync, live, nothing pending";

    f.status.live = false;
    f.clock.advance(60s); // 120 s since the last sync, feed down
    EXPECT_EQ(f.syncs, 1);

    f.status = {f.clock.now(), true, 1};
    f.clock.advance(60s); // a pending change, 60 s on
    EXPECT_EQ(f.syncs, 2);

    f.triggers.stop();
    f.status = {};
    f.clock.advance(180s);
    EXPECT_EQ(f.syncs, 2) << "no tick after stop";
    EXPECT_EQ(f.ensures, 3);
}

TEST(SyncTriggersTest, NetworkAndResumeStartCycles)
{
    TriggerFixture f;
    f.network.add({ConnectionKind::wifi});
    f.lifecycle.add(AppLifecycleState::resumed);
    EXPECT_EQ(f.syncs, 0) << "not started yet";

    f.triggers.start();
    f.network.add({});
    f.network.add({ConnectionKind::none});
    EXPECT_EQ(f.offline, 2);
    EXPECT_EQ(f.syncs, 0);

    f.network.add({ConnectionKind::none, ConnectionKind::ethernet});
    EXPECT_EQ(f.syncs, 1);
    EXPECT_EQ(f.ensures, 1);
    EXPECT_TRUE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("Back online — syncing")));

    for (AppLifecycleState s : {AppLifecycleState::inactive, AppLifecycleState::hidden, AppLifecycleState::paused})
        f.lifecycle.add(s);
    EXPECT_EQ(f.syncs, 1) << "only a resume counts";
    f.lifecycle.add(AppLifecycleState::resumed);
    EXPECT_EQ(f.syncs, 2);
    EXPECT_EQ(f.ensures, 2);

    f.triggers.stop();
    f.network.add({ConnectionKind::wifi});
    f.lifecycle.add(AppLifecycleState::resumed);
    EXPECT_EQ(f.syncs, 2);
}

} // namespace
} // namespace orvik
