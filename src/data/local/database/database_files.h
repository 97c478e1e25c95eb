#pragma once

#include "data/local/database/sql_executor.h"

#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace orvik::db {

// The database runs with a write-ahead log: beside the file lie "<file>-wal" (committed pages not yet
// copied back) and "<file>-shm" (its index). They belong to the file: whatever copies, moves or deletes
// the file does the same with them, or a stale log is replayed into the next database of that name.
QStringList databaseCompanionFiles(const QString &path);

// Deletes the companions, then the file (a crash in between leaves an older whole database, never a
// log without its file). True when none of the three is left.
bool removeDatabaseFiles(const QString &path);

// Deletes the "-wal" and "-shm" files of the database; true when neither is left.
bool removeCompanionFiles(const QString &path);

// Copies the log's pages back into the file and empties the log, so no page of deleted rows lingers
// there (after a wipe). False when the log is in use and was not emptied, or the statement failed.
QCoro::Task<bool> truncateWriteAheadLog(SqlExecutor &database);

} // namespace orvik::db
