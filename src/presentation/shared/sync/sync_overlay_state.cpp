#include "presentation/shared/sync/sync_overlay_state.h"

#include "core/logging/app_logger.h"

#include <QStringList>

#include <cstdlib>

namespace orvik {

namespace {

QString syncDiagnosticsTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

bool SyncFlashCounter::onChange(const SyncSnapshot &snapshot)
{
    const bool clean = wasSyncing_ && snapshot.phase == SyncPhase::idle && snapshot.errorKind == SyncErrorKind::none &&
                       snapshot.pending == 0;
    if (clean)
        ++count_;
    wasSyncing_ = snapshot.phase == SyncPhase::syncing;
    return clean;
}

SyncSheetState::SyncSheetState(Retry retry, ErrorHook onError)
    : retry_(std::move(retry)), onError_(onError ? std::move(onError) : ErrorHook(logSyncNowFailure))
{
}

void SyncSheetState::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    if (onBusyChanged)
        onBusyChanged(busy);
}

QCoro::Task<> SyncSheetState::syncNow(std::weak_ptr<SyncSheetState> state)
{
    Retry retry;
    ErrorHook onError;
    {
        const auto s = state.lock();
        if (!s || !s->retry_ || s->busy_)
            co_return;
        retry = s->retry_;
        onError = s->onError_;
        s->setBusy(true);
    }
    std::exception_ptr failure;
    try {
        auto running = retry();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (const auto s = state.lock())
        s->setBusy(false);
    if (failure)
        onError(failure);
}

void logSyncNowFailure(std::exception_ptr error)
{
    AppLogger::error(QStringLiteral("Sync"), QStringLiteral("Sync now failed"), error);
}

QString syncDiagnostics(const SyncSnapshot &snapshot, const std::optional<QString> &transport, const QDateTime &now)
{
    QStringList lines;
    lines << QStringLiteral("Orvik sync diagnostics · ") + syncDiagnosticsTime(now);
    lines << QStringLiteral("phase: ") + syncPhaseName(snapshot.phase);
    QString live = QStringLiteral("live: ") + (snapshot.live ? QStringLiteral("true") : QStringLiteral("false"));
    if (transport)
        live += QStringLiteral(" (") + *transport + QLatin1Char(')');
    lines << live;
    lines << QStringLiteral("pending: %1 · held: %2").arg(snapshot.pending).arg(snapshot.held);
    lines << QStringLiteral("last synced: ") +
                 (snapshot.lastSyncedAt ? syncDiagnosticsTime(*snapshot.lastSyncedAt) : QStringLiteral("—"));
    QString error = QStringLiteral("error: ") + syncErrorKindName(snapshot.errorKind);
    if (snapshot.lastError)
        error += QStringLiteral(" · ") + *snapshot.lastError;
    if (snapshot.lastErrorAt)
        error += QStringLiteral(" · ") + syncDiagnosticsTime(*snapshot.lastErrorAt);
    lines << error;
    if (!snapshot.clockSkew) {
        lines << QStringLiteral("clock skew: unknown");
    } else {
        const qint64 seconds = snapshot.clockSkew->count() / 1000;
        lines << QStringLiteral("clock skew: %1%2s")
                     .arg(snapshot.clockSkew->count() < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                     .arg(std::llabs(seconds));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvik
