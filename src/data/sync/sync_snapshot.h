#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace orvik {

enum class SyncPhase { idle, syncing, offline, error };
enum class SyncErrorKind { none, network, server, auth, unknown };

// "network"; textForm gives "SyncErrorKind.network".
QString syncErrorKindName(SyncErrorKind kind);
QString syncErrorKindText(SyncErrorKind kind);
QString syncPhaseName(SyncPhase phase);

// The sync status the engine publishes. No value equality: every published snapshot is a change.
struct SyncSnapshot {
    SyncPhase phase = SyncPhase::idle;
    std::optional<double> progress;
    int tablesDone = 0;
    int tablesTotal = 0;
    SyncErrorKind errorKind = SyncErrorKind::none;
    std::optional<QString> lastError;
    std::optional<QDateTime> lastErrorAt;
    std::optional<std::chrono::milliseconds> clockSkew; // device minus server
    int pending = 0;
    std::optional<QDateTime> lastSyncedAt;
    bool live = false;
    int held = 0;
    // Outbox rows kept but no longer sent (refused as invalid, or failing, too many times).
    int parked = 0;

    // The fields a copy changes; clearProgress and clearError win over the values given.
    struct Change {
        std::optional<SyncPhase> phase;
        std::optional<double> progress;
        std::optional<int> tablesDone;
        std::optional<int> tablesTotal;
        std::optional<SyncErrorKind> errorKind;
        std::optional<QString> lastError;
        std::optional<QDateTime> lastErrorAt;
        std::optional<std::chrono::milliseconds> clockSkew;
        std::optional<int> pending;
        std::optional<QDateTime> lastSyncedAt;
        std::optional<bool> live;
        std::optional<int> held;
        std::optional<int> parked;
        bool clearProgress = false;
        bool clearError = false;
    };
    SyncSnapshot copyWith(const Change &change) const;
};

} // namespace orvik
