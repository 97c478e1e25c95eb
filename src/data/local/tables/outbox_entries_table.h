#pragma once

#include "data/local/table/companion.h"
#include "data/local/table/table_def.h"
#include "data/local/table/table_row.h"

#include <QDateTime>

#include <optional>

namespace orvik::db {

// The sync engine's queue of local changes; ids are AUTOINCREMENT and never reused.
const TableDef &outboxEntriesTable();

struct OutboxEntry {
    qint64 id = 0;
    QString remoteTable;
    QString rowId;
    QString operation;
    std::optional<QString> payload;
    QDateTime createdAt;
    qint64 attempts = 0;
    std::optional<QString> lastError;

    static OutboxEntry fromRow(const TableRow &row);
    TableRow toRow() const;
    // Field names as keys, createdAt as epoch milliseconds, absent values as null.
    QJsonObject toJson() const { return toRow().toJson(); }
    QString toString() const { return toRow().toString(); }
    bool operator==(const OutboxEntry &other) const;
};
size_t qHash(const OutboxEntry &entry, size_t seed = 0);

// The value set a queued change is inserted with: no id (SQLite assigns it), attempts from its
// default 0, no last error.
Companion outboxEntryInsert(const QString &remoteTable, const QString &rowId, const QString &operation,
                            const std::optional<QString> &payload, const QDateTime &createdAt);

} // namespace orvik::db
