#pragma once

#include "data/local/database/sql_executor.h"
#include "data/local/table/table_row.h"
#include "domain/entities/appointment.h"
#include "domain/entities/reminder.h"

#include <QString>

#include <qcorotask.h>

// Rows of the schedule's tables as entities, and the outbox reads their writes decide by.
namespace orvik::schedule_mapping {

// The appointment without its patient.
Appointment appointmentOf(const db::TableRow &row);
AppointmentSeries seriesOf(const db::TableRow &row);
Reminder reminderOf(const db::TableRow &row);
// The request without its patient.
AppointmentRequest requestOf(const db::TableRow &row);

// The few fields of a patient the schedule shows beside a visit or request: names, birth date, sex,
// contact, family, history and times. `status` is what the reader gives; the rest stays empty.
Patient attachedPatient(const db::TableRow &patientRow, const QString &status);

// The patients row of an id, deleted or not; read inside a write's transaction or on the database.
QCoro::Task<std::optional<db::TableRow>> patientRowOf(db::SqlExecutor &db, QString patientId);

// Whether the outbox holds any entry of the row, parked ones included, read on the write's own
// transaction (the engine's own query would wait for that transaction to end).
QCoro::Task<bool> anyQueued(db::SqlExecutor &tx, QString table, QString rowId);

} // namespace orvik::schedule_mapping
