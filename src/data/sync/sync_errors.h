#pragma once

#include "core/json/ordered_json.h"
#include "data/sync/sync_snapshot.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

namespace orvik {

// What went wrong while talking to the backend, by kind (never none).
SyncErrorKind classifySyncError(std::exception_ptr error);
bool isTransientServerCode(const QString &code);
// Network or server: the row stays queued as it is and the cycle ends.
bool isTransientSyncError(std::exception_ptr error);
// One line of at most 240 characters.
QString describeSyncError(std::exception_ptr error);
// A refusal by the backend (the row is held and retried), and whether it calls the row invalid.
struct PushRefusal {
    bool refused = false;
    bool rowValidation = false;
};
PushRefusal pushRefusalOf(std::exception_ptr error);

// HTTP date (RFC 7231), else ISO-8601; UTC. None for blank or unreadable text.
std::optional<QDateTime> parseHttpDate(const std::optional<QString> &text);
// Local minus server, both in UTC.
std::chrono::milliseconds estimateClockSkew(const QDateTime &local, const QDateTime &server);
int clockSkewMinutes(std::chrono::milliseconds skew);
bool clockSkewIsSignificant(const std::optional<std::chrono::milliseconds> &skew);
// The payload with updated_at set to the time (wire form) when it has the key; else unchanged.
json::Object stampedForPush(const json::Object &payload, const QDateTime &time);

} // namespace orvik
