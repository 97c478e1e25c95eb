#pragma once

#include "core/async/stream.h"
#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/sync/sync_engine.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

// The shape every store follows: a whole-row save, a column write and a soft delete that gate,
// stamp one server-corrected `now`, write the local row and then queue the change; the pull rule
// that decides what a pulled row does to the local one; and the watch helpers.
namespace orvik::store {

// ---- pull rule ----

enum class PullDecision {
    otherClinic, // the row names another clinic than the session's: never stored
    skipPending, // an unsent local change of the row wins until it is pushed
    removeLocal, // a realtime deletion: the local row goes physically
    keepLocal, // the local row is newer
    write, // the pulled row replaces the local one
};

struct PullFacts {
    bool pending = false;
    bool deletionMark = false;
    std::optional<QDateTime> remoteUpdatedAt;
    std::optional<QDateTime> localUpdatedAt; // none when there is no local row
    bool otherClinic = false; // the row names another clinic than the session's
};

// Another clinic's row first, then pending, the deletion mark and a newer local row; equal times let
// the pulled row win, an unknown remote time always wins.
PullDecision decidePull(const PullFacts &facts);

// The pulled row's "id"; a missing or non-text id is an InvalidDataException.
QString remoteRowId(const db::TableDef &table, const QJsonObject &row);
bool isDeletionMark(const QJsonObject &row);
json::Object orderedOf(const QJsonObject &row);

// How a pulled (or wire) row maps onto the table's columns.
struct RemoteRowForm {
    // Column -> key in the row, where they differ.
    QHash<QString, QString> keyOfColumn;
    // A missing or null NOT NULL value takes the column's default (else empty text, 0, false); off, the
    // bare empty value of its type.
    bool columnDefaults = true;
    // Column -> the value a missing or null NOT NULL value takes, where the store's default is not the column's.
    QHash<QString, QVariant> defaultOfColumn;
    // Filled into clinic_id when the row lacks it (the session's clinic).
    QString clinicId;
    // created_at / updated_at and other NOT NULL date-times when absent (the device's local time).
    QDateTime now = QDateTime::currentDateTime();
};

// Every column present. A value of another JSON type than its column, or an integer outside 64 bits, is an
// InvalidDataException.
db::Companion companionFromRemote(const db::TableDef &table, const json::Object &row, const RemoteRowForm &form);

// A store's whole pull handler in one call: a row naming another clinic than `clinicId` (the session's) is
// dropped with one warning line, the rest take the rule of decidePull and are written whole through
// `form` (the table's departures: other keys, no column defaults), its clinic id and device time filled here.
QCoro::Task<PullDecision> applyRemoteByDefault(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                               QJsonObject row, QString clinicId);
QCoro::Task<PullDecision> applyRemoteByDefault(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                               QJsonObject row, QString clinicId, RemoteRowForm form);

// For handlers of their own: whether the row names another clinic than `clinicId`, with the one warning
// line when it does. Call it before anything else of the handler.
bool dropsOtherClinic(const db::TableDef &table, const QJsonObject &row, const QString &clinicId);

// ---- payloads ----

json::Value jsonOfColumn(const db::ColumnDef &column, const QVariant &value);
// Keyed by SQL column names; date-times as UTC ISO text; `except` left out.
json::Object payloadOfRow(const db::TableRow &row, const QStringList &except = {});
// Only the named columns, in the order given.
json::Object payloadOfColumns(const db::TableRow &row, const QStringList &columns);
// The values a write gives, in column order, dates in full precision (the stored row keeps whole seconds);
// absent columns and `except` left out.
json::Object payloadOfValues(const db::Companion &values, const QStringList &except = {});

// Where a write's payload comes from: the row read back after the write (every date in whole seconds,
// updated_at included), or the values just written (full precision, as the entity and the clock gave them).
enum class PayloadSource { storedRow, writtenValues };

// ---- write paths ----
// Each write is one transaction: the local statement, the read that decides the payload, the outbox
// row and its audit rows commit together or not at all (SyncEngine::commitWrite). The gate and the
// job's generation are read synchronously, before the write's first suspension.

// The gate, the job's tag and the one stamp of a write; call before anything else of the write.
WriteStamp beginWrite(SyncEngine &engine, const QString &table);

// Whole row: gates, stamps updated_at = now and deleted = false, insert-or-update, reads the row
// back and queues it whole, from `source` (the stored row unless named). Returns the stored row.
QCoro::Task<std::optional<db::TableRow>> saveWholeRow(db::AppDatabase &db, SyncEngine &engine, db::Companion values);
QCoro::Task<std::optional<db::TableRow>> saveWholeRow(db::AppDatabase &db, SyncEngine &engine, db::Companion values,
                                                      PayloadSource source);
// The same inside a write already open: stamped with the write's time, committed with the rest of it.
QCoro::Task<std::optional<db::TableRow>> saveWholeRowIn(WriteScope &write, db::Companion values, PayloadSource source);

// Sets only `changes` and updated_at on the row with that id (deleted rows too); queues
// `payloadColumns` of the stored row (id and updated_at always). Nothing is queued when no row has the id.
QCoro::Task<std::optional<db::TableRow>> writeColumns(db::AppDatabase &db, SyncEngine &engine, QString id,
                                                      db::Companion changes, QStringList payloadColumns);
// The same, only on the row with that id that also meets `condition` (SQL with ? placeholders, bound to
// `conditionArgs`), checked in the one UPDATE so nothing can change the row between the check and the write.
QCoro::Task<std::optional<db::TableRow>> writeColumnsWhere(db::AppDatabase &db, SyncEngine &engine, QString id,
                                                           db::Companion changes, QStringList payloadColumns,
                                                           QString condition, QVariantList conditionArgs);

// Marks the row deleted and queues id, clinic_id, updated_at, deleted = true and `extraColumns`
// of the stored row. Returns whether a row changed; nothing is queued when none did.
QCoro::Task<bool> softDelete(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table, QString id,
                             QStringList extraColumns = {});
// Marks the row deleted and queues the stored row whole, as its saves are (deleted = true), so the
// backend can insert a row it never had. Returns whether a row changed; nothing is queued when none did.
QCoro::Task<bool> softDeleteWholeRow(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table, QString id);
// Marks the row deleted (a deleted row again) and queues what `payloadOf` makes of the stored row, its
// updated_at the stamp in full. Returns whether a row changed; nothing is queued when none did.
QCoro::Task<bool> softDeleteQueuing(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table, QString id,
                                    std::function<json::Object(const db::TableRow &)> payloadOf);

// ---- watches ----

template <class T>
Stream<std::optional<T>> watchOne(db::AppDatabase &db, const db::TableDef &table, QString where, QVariantList args,
                                  std::function<T(const db::TableRow &)> map)
{
    return db.watchRow(table, std::move(where), std::move(args))
        .map([map](const std::optional<db::TableRow> &row) -> std::optional<T> {
            if (!row)
                return std::nullopt;
            return map(*row);
        });
}

template <class T>
Stream<QList<T>> watchMany(db::AppDatabase &db, const db::TableDef &table, QString where, QVariantList args,
                           QString orderBy, std::function<T(const db::TableRow &)> map)
{
    return db.watchRows(table, std::move(where), std::move(args), std::move(orderBy))
        .map([map](const std::vector<db::TableRow> &rows) {
            QList<T> out;
            out.reserve(static_cast<qsizetype>(rows.size()));
            for (const auto &row : rows)
                out << map(row);
            return out;
        });
}

} // namespace orvik::store
