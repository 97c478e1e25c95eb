#pragma once

#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_engine.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

// What the forms, intake, consent and alert stores need beyond the frame's whole-row save and default pull:
// payloads built from the stored row by the table's own rule, a save that checks the stored row inside its
// transaction, device-local columns a pull never overwrites, and a completed row a pull never undoes.
namespace orvik::forms_store {

using PayloadOf = std::function<json::Object(const db::TableRow &)>;
// Runs inside the write's transaction on the stored row (none when there is none); throws to refuse the write.
using StoredCheck = std::function<void(const std::optional<db::TableRow> &)>;

// The payload with the write's stamp in full as updated_at (the stored column keeps whole seconds).
json::Object stamped(json::Object payload, const QDateTime &now);

// Keyed by SQL names in column order, dates as UTC ISO text; `except` left out, `omitWhenNull` left out while NULL.
json::Object payloadOf(const db::TableRow &row, const QStringList &except, const QStringList &omitWhenNull = {});

// Whole row: the gate, the check on the stored row, insert-or-update with updated_at = now and deleted = false,
// the row read back and queued as `payload` makes it. Returns the stored row.
QCoro::Task<std::optional<db::TableRow>> saveRow(SyncEngine &engine, db::Companion values, PayloadOf payload,
                                                 StoredCheck check = {});
// The same under a stamp taken before (a value of the row needs the write's `now`).
QCoro::Task<std::optional<db::TableRow>> saveRowStamped(SyncEngine &engine, WriteStamp stamp, db::Companion values,
                                                        PayloadOf payload, StoredCheck check = {});

// Sets `changes` and updated_at = now on the row with that id that meets `condition` (empty: any); when a row
// changed, the row read back is queued as `payload` makes it. Returns whether a row changed.
QCoro::Task<bool> updateRow(SyncEngine &engine, QString id, db::Companion changes, QString condition,
                            QVariantList conditionArgs, PayloadOf payload);

// The same with a write stamp taken before; for writes that read first and must gate before that read.
QCoro::Task<bool> updateRowStamped(SyncEngine &engine, WriteStamp stamp, QString id, db::Companion changes,
                                   QString condition, QVariantList conditionArgs, PayloadOf payload);

// The departures of a table's pull from the frame's default rule.
struct PullKeeps {
    // Device-local columns: always the local row's value (NULL for a row new to the device).
    QStringList localColumns;
    // Columns whose key, when absent from the pulled row, keeps the local value (a null value still clears it).
    QStringList keptWhenAbsent;
    // A stored row whose status is "completed" is never replaced by a pulled row of another status: it stays
    // and is queued again with a fresh stamp, so the signed version wins on the backend and every device.
    bool completedStays = false;
    PayloadOf payload; // what is queued again for completedStays
};

// The pull handler of the forms stores: the frame's rule (another clinic's row dropped, pending wins, the
// deletion mark removes, a strictly newer local row stays, equal or unknown times let the pulled row win), the
// table's keeps, and integral numbers only for INTEGER columns.
QCoro::Task<store::PullDecision> applyRemote(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                             QJsonObject row, QString clinicId, PullKeeps keeps);

// A JSON array's elements in their text form ("3" for the number 3); anything else gives no codes. Never throws.
QStringList decodeCodeList(const QString &text);
// The codes as a JSON array of texts.
QString encodeCodeList(const QStringList &codes);

} // namespace orvik::forms_store
