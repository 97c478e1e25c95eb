#include "data/sync/triggers/sync_triggers.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "data/sync/triggers/sync_liveness.h"

#include <QGuiApplication>
#include <QNetworkInformation>

#include <algorithm>

namespace orvik {

namespace {
const QString kSyncEngineTag = QStringLiteral("SyncEngine");
}

SyncTriggers::SyncTriggers(Clock &clock, SyncTriggerHooks hooks, Stream<QList<ConnectionKind>> connectivity,
                           Stream<AppLifecycleState> lifecycle)
    : clock_(clock), hooks_(std::move(hooks)), connectivity_(std::move(connectivity)), lifecycle_(std::move(lifecycle))
{
}

SyncTriggers::~SyncTriggers()
{
    stop();
}

void SyncTriggers::start()
{
    if (started_)
        return;
    started_ = true;
    connectivitySub_ = connectivity_.listen([this](const QList<ConnectionKind> &kinds) { onConnectivity(kinds); });
    lifecycleSub_ = lifecycle_.listen([this](AppLifecycleState state) { onLifecycle(state); });
    fireAndForget(tickLoop(++generation_), kSyncEngineTag, QStringLiteral("fallback tick"));
}

void SyncTriggers::stop()
{
    if (!started_)
        return;
    started_ = false;
    ++generation_;
    connectivitySub_.cancel();
    lifecycleSub_.cancel();
}

void SyncTriggers::onConnectivity(const QList<ConnectionKind> &kinds)
{
    if (!started_)
        return;
    const bool online =
        std::any_of(kinds.begin(), kinds.end(), [](ConnectionKind k) { return k != ConnectionKind::none; });
    if (!online) {
        if (hooks_.wentOffline)
            hooks_.wentOffline();
        return;
    }
    AppLogger::info(kSyncEngineTag, QStringLiteral("Back online — syncing"));
    if (hooks_.ensureLive)
        hooks_.ensureLive();
    if (hooks_.syncNow)
        hooks_.syncNow();
}

void SyncTriggers::onLifecycle(AppLifecycleState state)
{
    if (!started_ || state != AppLifecycleState::resumed)
        return;
    if (hooks_.ensureLive)
        hooks_.ensureLive();
    if (hooks_.syncNow)
        hooks_.syncNow();
}

void SyncTriggers::tick()
{
    if (!started_)
        return;
    if (hooks_.ensureLive)
        hooks_.ensureLive();
    const SyncDueInputs inputs = hooks_.status ? hooks_.status() : SyncDueInputs{};
    if (fallbackSyncDue(inputs.lastSyncedAt, inputs.live, clock_.now(), inputs.pending) && hooks_.syncNow)
        hooks_.syncNow();
}

QCoro::Task<> SyncTriggers::tickLoop(int generation)
{
    std::weak_ptr<int> life = life_;
    for (;;) {
        co_await clock_.sleep(kFallbackTickInterval);
        if (life.expired() || generation != generation_)
            co_return;
        tick();
    }
}

namespace {

QList<ConnectionKind> kindsOf(QNetworkInformation *info)
{
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {ConnectionKind::none};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return {ConnectionKind::ethernet};
    case QNetworkInformation::TransportMedium::Cellular: return {ConnectionKind::mobile};
    case QNetworkInformation::TransportMedium::WiFi: return {ConnectionKind::wifi};
    case QNetworkInformation::TransportMedium::Bluetooth: return {ConnectionKind::bluetooth};
    default: return {ConnectionKind::other};
    }
}

} // namespace

Stream<QList<ConnectionKind>> systemConnectivity()
{
    return Stream<QList<ConnectionKind>>([](auto onData, auto) {
        if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
            return Subscription();
        QNetworkInformation *info = QNetworkInformation::instance();
        if (!info->supports(QNetworkInformation::Feature::Reachability))
            return Subscription();
        auto *context = new QObject();
        auto report = [onData, info] { onData(kindsOf(info)); };
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, context, report);
        QObject::connect(info, &QNetworkInformation::transportMediumChanged, context, report);
        return Subscription([context] { delete context; });
    });
}

Stream<AppLifecycleState> systemLifecycle()
{
    return Stream<AppLifecycleState>([](auto onData, auto) {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!app)
            return Subscription();
        auto *context = new QObject();
        QObject::connect(app, &QGuiApplication::applicationStateChanged, context, [onData](Qt::ApplicationState s) {
            switch (s) {
            case Qt::ApplicationActive: onData(AppLifecycleState::resumed); break;
            case Qt::ApplicationInactive: onData(AppLifecycleState::inactive); break;
            case Qt::ApplicationHidden: onData(AppLifecycleState::hidden); break;
            case Qt::ApplicationSuspended: onData(AppLifecycleState::paused); break;
            }
        });
        return Subscription([context] { delete context; });
    });
}

} // namespace orvik
