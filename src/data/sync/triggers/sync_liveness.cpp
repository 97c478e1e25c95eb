#include "data/sync/triggers/sync_liveness.h"

namespace orvik {

bool fallbackSyncDue(const std::optional<QDateTime> &lastSyncedAt, bool live, const QDateTime &now, int pending)
{
    if (!lastSyncedAt || !lastSyncedAt->isValid())
        return true;
    const qint64 elapsedMs = lastSyncedAt->msecsTo(now);
    if (pending > 0)
        return elapsedMs >= 30 * 1000;
    return elapsedMs >= (live ? 600 : 120) * 1000;
}

} // namespace orvik
