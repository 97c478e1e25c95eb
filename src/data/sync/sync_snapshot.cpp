#include "data/sync/sync_snapshot.h"

namespace orvik {

QString syncErrorKindName(SyncErrorKind kind)
{
    switch (kind) {
    case SyncErrorKind::none: return QStringLiteral("none");
    case SyncErrorKind::network: return QStringLiteral("network");
    case SyncErrorKind::server: return QStringLiteral("server");
    case SyncErrorKind::auth: return QStringLiteral("auth");
    case SyncErrorKind::unknown: break;
    }
    return QStringLiteral("unknown");
}

QString syncErrorKindText(SyncErrorKind kind)
{
    return QStringLiteral("SyncErrorKind.") + syncErrorKindName(kind);
}

QString syncPhaseName(SyncPhase phase)
{
    switch (phase) {
    case SyncPhase::idle: return QStringLiteral("idle");
    case SyncPhase::syncing: return QStringLiteral("syncing");
    case SyncPhase::offline: return QStringLiteral("offline");
    case SyncPhase::error: break;
    }
    return QStringLiteral("error");
}

SyncSnapshot SyncSnapshot::copyWith(const Change &c) const
{
    SyncSnapshot s = *this;
    if (c.phase)
        s.phase = *c.phase;
    if (c.progress)
        s.progress = c.progress;
    if (c.tablesDone)
        s.tablesDone = *c.tablesDone;
    if (c.tablesTotal)
        s.tablesTotal = *c.tablesTotal;
    if (c.errorKind)
        s.errorKind = *c.errorKind;
    if (c.lastError)
        s.lastError = c.lastError;
    if (c.lastErrorAt)
        s.lastErrorAt = c.lastErrorAt;
    if (c.clockSkew)
        s.clockSkew = c.clockSkew;
    if (c.pending)
        s.pending = *c.pending;
    if (c.lastSyncedAt)
        s.lastSyncedAt = c.lastSyncedAt;
    if (c.live)
        s.live = *c.live;
    if (c.held)
        s.held = *c.held;
    if (c.parked)
        s.parked = *c.parked;
    if (c.clearProgress) {
        s.progress.reset();
        s.tablesDone = 0;
        s.tablesTotal = 0;
    }
    if (c.clearError) {
        s.errorKind = SyncErrorKind::none;
        s.lastError.reset();
        s.lastErrorAt.reset();
    }
    return s;
}

} // namespace orvik
