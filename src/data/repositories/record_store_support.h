#pragma once

#include "data/local/table/companion.h"
#include "data/sync/sync_engine.h"

#include <QStringList>

#include <qcorotask.h>

// The write the patient record's side stores share: their payloads are the row as stored, read back
// inside the write, so every date in them (updated_at included) carries the whole seconds the table keeps.
namespace orvik::record {

enum class RowWrite {
    upsert, // insert-or-update of the whole row
    insertOrIgnore, // an existing row is left as it is, and queued again as stored
    updateById, // only the given columns of the row with that id; nothing queued when none has it
};

// Gates and stamps (updated_at = the write's now) the write of `values` on its table, then reads the row
// with values' id back and queues it whole, `except` left out; one transaction. Returns whether a row
// was queued.
QCoro::Task<bool> writeAndQueueStored(SyncEngine &engine, RowWrite how, db::Companion values, QStringList except = {});

// The soft delete of these stores: deleted = true by writeAndQueueStored's update of the row with that id
// (a deleted row is stamped and queued again).
QCoro::Task<bool> markDeletedAndQueueStored(SyncEngine &engine, const db::TableDef &table, QString id,
                                            QStringList except = {});

} // namespace orvik::record
