#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

namespace orvik {

// The fallback tick's period while the engine is started.
inline constexpr std::chrono::seconds kFallbackTickInterval{60};

// Whether the 60 s fallback tick runs a sync cycle: always before the first completed cycle; 30 s after the
// last one while changes are pending; otherwise 600 s while the realtime feed is live and 120 s while not.
bool fallbackSyncDue(const std::optional<QDateTime> &lastSyncedAt, bool live, const QDateTime &now, int pending);

} // namespace orvik
