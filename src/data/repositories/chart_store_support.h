#pragma once

#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_engine.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <qcorotask.h>

// What the clinical chart stores share beyond the store frame: the chart write gate and its write path,
// and a pull handler that takes the frame's rule and lets the table adjust the written columns.
namespace orvik::chart {

// The patients whose charts a write touches: the written patient and, when the stored row names another,
// that one too. Asked only for a member narrowed by the doctor scope.
using PatientsOf = std::function<QCoro::Task<QStringList>()>;

// Throws ChartWriteRefused(noPermission) without the chart right; for a narrowed member, the
// DoctorScopeRefused of the first patient outside the scope. The scope reads this database.
QCoro::Task<> assertMayChart(std::shared_ptr<db::AppDatabase> db, QString clinicId, PatientsOf patientsOf);
// The same inside a write already open, the scope read through that write.
QCoro::Task<> assertMayChartIn(db::SqlExecutor &tx, QString clinicId, QStringList patients);

// One gated chart write: the write check and stamp, then the gate, then `body` in one transaction.
QCoro::Task<> chartWrite(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, const ClinicSession &session,
                         const QString &table, PatientsOf patientsOf, SyncEngine::WriteBody body);

// The patient of the stored row with that id in `table` (deleted or not), as a one-element list, or none.
QCoro::Task<QStringList> storedPatientOf(std::shared_ptr<db::AppDatabase> db, const db::TableDef &table, QString id);
// The written patient and the stored row's patient when it differs.
PatientsOf writtenAndStored(std::shared_ptr<db::AppDatabase> db, const db::TableDef &table, QString id,
                            QString patientId);

// Reads the row back inside the write and queues it keyed by SQL names, `except` left out, stamped in full.
QCoro::Task<bool> enqueueStored(WriteScope &write, const db::TableDef &table, QString id, QStringList except = {});
json::Object stamped(json::Object payload, const QDateTime &now);

// The frame's pull rule; a written row is built by companionFromRemote with `form` and then handed to
// `adjust` with the pulled row and the local one (none for a new row).
using PullAdjust = std::function<void(db::Companion &, const json::Object &, const std::optional<db::TableRow> &)>;
QCoro::Task<store::PullDecision> applyRemoteAdjusted(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                                     QJsonObject row, QString clinicId, store::RemoteRowForm form,
                                                     PullAdjust adjust);

} // namespace orvik::chart
