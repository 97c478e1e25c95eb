#pragma once

#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/sync/sync_engine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

// What the treatment, prescription and lab stores share beyond the store frame: one write with its
// own body, the read-back that queues a payload made of the stored row, and the outbox look-up that
// widens a column-limited upsert while an earlier entry of the row still carries more.
namespace orvik::treatment {

// The write check and stamp of `table`, then `body` in one transaction with its outbox entries.
QCoro::Task<> write(SyncEngine &engine, const QString &table, SyncEngine::WriteBody body);

using PayloadOf = std::function<json::Object(const db::TableRow &)>;
// Reads the row back inside the write and queues `payloadOf` of it, updated_at stamped in full.
// Nothing is queued when the row is not there; the stored row otherwise.
QCoro::Task<std::optional<db::TableRow>> enqueueReadBack(WriteScope &write, const db::TableDef &table, QString id,
                                                         PayloadOf payloadOf);

// Whether a queued upsert of the row still carries what `carries` asks of its payload object. Asks
// hasQueued first (one row) and decodes the row's entries only then; parked entries count, and a
// payload that is not a JSON object counts as carrying everything.
QCoro::Task<bool> queuedUpsertCarries(db::SqlExecutor &tx, QString table, QString id,
                                      std::function<bool(const json::Object &)> carries);

// The named keys of `full`, in the order named.
json::Object pick(const json::Object &full, const QStringList &keys);

} // namespace orvik::treatment
