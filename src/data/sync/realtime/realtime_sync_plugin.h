#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/sync/realtime/realtime_feed.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_engine_plugins.h"
#include "data/sync/triggers/sync_triggers.h"

#include <chrono>
#include <functional>
#include <memory>

namespace orvik {

struct RealtimeSyncPluginOptions {
    Clock *clock = &Clock::system();
    std::function<SupabaseClient &()> client; // default: the process-wide client
    Stream<QList<ConnectionKind>> connectivity; // default: systemConnectivity()
    Stream<AppLifecycleState> lifecycle; // default: systemLifecycle()
    bool useSystemSignals = true; // false: only the streams given (tests)
    // Every change of the member's session (default: the clinic session's revision); a change of lab scope
    // rebuilds the channel, settles the local rows and runs a cycle.
    Stream<int> sessionChanges;
    // Set by the start-up of a clinic's sync: settles the local rows for the new scope (lab or not).
    std::function<QCoro::Task<>(bool lab)> settleSeat;
};

// The realtime feed and the sync triggers as one part of the engine while it is started: rows reach the
// registered handler of their table (in lab scope only the lab tables, marked and followed by the lab patient
// fill), the feed's live flag becomes the snapshot's, a return to live after a completed cycle starts a catch-up
// cycle, and the triggers start cycles on the tick, network return and resume.
//
// A connection of the feed that fails before it opens (the server cannot be reached) runs one cycle, the first
// after each time the feed went down: its outcome is what the status says (offline when the server is gone,
// up to date when only the feed is). While that cycle's failure says the server cannot be reached, the feed is
// re-checked every kReachCheck, so a server that returns is live again within that time (the feed's own
// rebuilds have waited up to 60 s by then).
class RealtimeSyncPlugin final : public SyncEnginePlugin {
public:
    static constexpr std::chrono::seconds kReachCheck{5};

    RealtimeSyncPlugin(SyncEngine &engine, RealtimeSyncPluginOptions options);
    ~RealtimeSyncPlugin() override;

    void start() override;
    void stop() override;
    void ensureLive() override;
    void onAccessToken(const QString &token) override;

    RealtimeFeed *feed() const { return feed_.get(); }

private:
    QCoro::Task<> apply(QString table, json::Object row);
    void onScopeMaybeChanged();
    QCoro::Task<> settleThenSync(bool lab);
    void onUnreachable(const QString &reason);
    QCoro::Task<> reachLoop(int generation);

    SyncEngine &engine_;
    RealtimeSyncPluginOptions options_;
    std::unique_ptr<RealtimeFeed> feed_;
    std::unique_ptr<SyncTriggers> triggers_;
    Subscription liveSub_;
    Subscription sessionSub_;
    Subscription unreachableSub_;
    // a cycle was asked for since the feed last went down
    bool askedSinceDown_ = false;
    bool reachLooping_ = false;
    int reachGeneration_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// For SyncEngine::pluginFactory: one RealtimeSyncPlugin per start.
SyncEngine::PluginFactory realtimeSyncPluginFactory(RealtimeSyncPluginOptions options = {});

} // namespace orvik
