#pragma once

#include "data/local/table/companion.h"
#include "data/local/table/table_def.h"
#include "data/local/table/table_row.h"

#include <QDateTime>

#include <optional>

namespace orvik::db {

// How far each backend table (or "lab:" + table for a lab-scoped pull) has been pulled.
const TableDef &syncCheckpointsTable();

struct SyncCheckpoint {
    QString remoteTable;
    std::optional<QDateTime> lastPulledAt;

    static SyncCheckpoint fromRow(const TableRow &row);
    TableRow toRow() const;
    QJsonObject toJson() const { return toRow().toJson(); }
    QString toString() const { return toRow().toString(); }
    bool operator==(const SyncCheckpoint &other) const
    {
        return remoteTable == other.remoteTable && lastPulledAt == other.lastPulledAt;
    }
};
size_t qHash(const SyncCheckpoint &checkpoint, size_t seed = 0);

// The value set of a checkpoint write (insert-or-update on remote_table); no time for a lab-scope mark.
Companion syncCheckpointSet(const QString &remoteTable, const std::optional<QDateTime> &lastPulledAt);

} // namespace orvik::db
