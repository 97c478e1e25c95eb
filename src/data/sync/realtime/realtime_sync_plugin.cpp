#include "data/sync/realtime/realtime_sync_plugin.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/session/clinic_session.h"

#include <QJsonDocument>

namespace orvik {

namespace {
const QString kSyncEngineTag = QStringLiteral("SyncEngine");
}

RealtimeSyncPlugin::RealtimeSyncPlugin(SyncEngine &engine, RealtimeSyncPluginOptions options)
    : engine_(engine), options_(std::move(options))
{
    if (options_.useSystemSignals) {
        if (options_.connectivity.isNull())
            options_.connectivity = systemConnectivity();
        if (options_.lifecycle.isNull())
            options_.lifecycle = systemLifecycle();
        if (options_.sessionChanges.isNull())
            options_.sessionChanges = ClinicSession::instance().revision().changes();
    }
}

RealtimeSyncPlugin::~RealtimeSyncPlugin()
{
    stop();
}

void RealtimeSyncPlugin::start()
{
    if (feed_)
        return;
    Clock &clock = options_.clock ? *options_.clock : Clock::system();
    SupabaseClient &client = options_.client ? options_.client() : SupabaseClient::instance();
    const QString clinicId = SyncEngine::clinicIdProvider ? SyncEngine::clinicIdProvider() : QString();

    RealtimeFeedOptions feedOptions;
    feedOptions.clock = &clock;
    feedOptions.followTokenRefresh = false; // the engine hands refreshed tokens over
    feedOptions.labScope = [] { return SyncEngine::labSeatProvider && SyncEngine::labSeatProvider(); };
    feedOptions.tables = [this] {
        const bool lab = SyncEngine::labSeatProvider && SyncEngine::labSeatProvider();
        QStringList tables;
        for (const QString &t : engine_.registeredTables())
            if (SyncEngine::tableInScope(t, lab))
                tables << t;
        return tables;
    };
    feed_ = std::make_unique<RealtimeFeed>(
        client, clinicId, [this](QString table, json::Object row) { return apply(std::move(table), std::move(row)); },
        feedOptions);
    liveSub_ = feed_->live().changes().listen([this](bool live) {
        const SyncSnapshot before = engine_.status().value();
        engine_.setLive(live);
        if (live)
            askedSinceDown_ = false;
        // What the feed missed while it was down comes with one cycle.
        if (live && !before.live && before.lastSyncedAt)
            fireAndForget(engine_.syncNow(), kSyncEngineTag, QStringLiteral("sync cycle"));
    });
    unreachableSub_ = feed_->unreachable().listen([this](const QString &reason) { onUnreachable(reason); });

    SyncTriggerHooks hooks;
    hooks.syncNow = [this] { fireAndForget(engine_.syncNow(), kSyncEngineTag, QStringLiteral("sync cycle")); };
    hooks.ensureLive = [this] { ensureLive(); };
    hooks.wentOffline = [this] {
        if (feed_)
            feed_->markOffline();
        engine_.setOffline();
    };
    hooks.status = [this] {
        const SyncSnapshot s = engine_.status().value();
        return SyncDueInputs{s.lastSyncedAt, s.live, s.pending};
    };
    triggers_ = std::make_unique<SyncTriggers>(clock, hooks, options_.connectivity, options_.lifecycle);
    feed_->start();
    triggers_->start();
    sessionSub_ = options_.sessionChanges.listen([this](int) { onScopeMaybeChanged(); });
}

void RealtimeSyncPlugin::stop()
{
    if (triggers_)
        triggers_->stop();
    liveSub_.cancel();
    sessionSub_.cancel();
    unreachableSub_.cancel();
    ++reachGeneration_;
    reachLooping_ = false;
    askedSinceDown_ = false;
    if (feed_)
        feed_->stop();
    triggers_.reset();
    feed_.reset();
}

void RealtimeSyncPlugin::onUnreachable(const QString &reason)
{
    if (!feed_)
        return;
    if (!askedSinceDown_) {
        // the feed alone cannot tell a server that is gone from a feed that is: a cycle asks the server
        askedSinceDown_ = true;
        AppLogger::info(kSyncEngineTag, QStringLiteral("realtime server unreachable (%1) — checking with a cycle").arg(reason));
        fireAndForget(engine_.syncNow(), kSyncEngineTag, QStringLiteral("sync cycle"));
    }
    if (!reachLooping_) {
        reachLooping_ = true;
        fireAndForget(reachLoop(reachGeneration_), kSyncEngineTag, QStringLiteral("reach check"));
    }
}

QCoro::Task<> RealtimeSyncPlugin::reachLoop(int generation)
{
    std::weak_ptr<int> life = life_;
    Clock &clock = options_.clock ? *options_.clock : Clock::system();
    for (;;) {
        co_await clock.sleep(kReachCheck);
        if (life.expired() || generation != reachGeneration_ || !feed_)
            co_return;
        const SyncSnapshot s = engine_.status().value();
        // until the feed is live again, or a cycle found the server there
        if (s.live || feed_->live().value()
            || (s.errorKind != SyncErrorKind::network && s.phase != SyncPhase::syncing && askedSinceDown_)) {
            reachLooping_ = false;
            co_return;
        }
        feed_->ensureLive();
    }
}

void RealtimeSyncPlugin::ensureLive()
{
    if (!feed_)
        return;
    if (feed_->staleForScope())
        onScopeMaybeChanged();
    else
        feed_->ensureLive();
}

void RealtimeSyncPlugin::onScopeMaybeChanged()
{
    if (!feed_ || !feed_->staleForScope())
        return;
    const bool lab = SyncEngine::labSeatProvider && SyncEngine::labSeatProvider();
    feed_->ensureLive(); // logs the seat change and rebuilds for the new scope
    fireAndForget(settleThenSync(lab), kSyncEngineTag, QStringLiteral("seat change"));
}

QCoro::Task<> RealtimeSyncPlugin::settleThenSync(bool lab)
{
    std::weak_ptr<int> life = life_;
    if (options_.settleSeat) {
        try {
            auto settle = options_.settleSeat(lab);
            co_await std::move(settle);
        } catch (...) {
            AppLogger::info(kSyncEngineTag,
                            QStringLiteral("seat settle skipped: ") + errorText(std::current_exception()));
        }
    }
    if (life.expired() || !feed_)
        co_return;
    auto cycle = engine_.syncNow();
    co_await std::move(cycle);
}

void RealtimeSyncPlugin::onAccessToken(const QString &token)
{
    if (feed_)
        feed_->setAuth(token);
}

QCoro::Task<> RealtimeSyncPlugin::apply(QString table, json::Object row)
{
    const bool lab = SyncEngine::labSeatProvider && SyncEngine::labSeatProvider();
    const auto handler = engine_.handler(table);
    if (!handler || !SyncEngine::tableInScope(table, lab))
        co_return;
    if (lab) {
        auto mark = engine_.markLabScoped(table);
        co_await std::move(mark);
    }
    const bool deletion = row.value(QStringLiteral("__deleted")).toBool();
    const QJsonObject asJson = QJsonDocument::fromJson(json::write(json::Value(std::move(row))).toUtf8()).object();
    auto applied = engine_.applyPulled(handler, asJson);
    co_await std::move(applied);
    if (lab && !deletion && table == QStringLiteral("lab_cases")) {
        auto fill = engine_.fillLabSeatPatients(engine_.epoch());
        co_await std::move(fill);
    }
}

SyncEngine::PluginFactory realtimeSyncPluginFactory(RealtimeSyncPluginOptions options)
{
    return [options](SyncEngine &engine) {
        std::vector<std::unique_ptr<SyncEnginePlugin>> plugins;
        plugins.push_back(std::make_unique<RealtimeSyncPlugin>(engine, options));
        return plugins;
    };
}

} // namespace orvik
