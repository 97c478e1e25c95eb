#pragma once

#include "core/async/stream.h"
#include "data/local/database/app_database.h"
#include "domain/entities/ledger_entry.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik::request_ledger {

// The live lines of a patient that a payment request can stand on, latest date first: its "pr-" payments,
// their "rev-" lines, and the entries (and their reversals) that the patient's requests link to. A patient
// with years of history is read as a handful of rows instead of the whole ledger.
QCoro::Task<QList<LedgerEntry>> linesOf(db::AppDatabase &db, QString patientId);
// Emits the same lines again after every committed change of the ledger.
Stream<QList<LedgerEntry>> watchLinesOf(db::AppDatabase &db, QString patientId);

} // namespace orvik::request_ledger
