#pragma once

#include "core/async/stream.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Where a page of the ledger ends: the lines run by date, latest first, then by id.
struct LedgerCursor {
    QDateTime date;
    QString id;
    bool operator==(const LedgerCursor &) const = default;
};

// The head of a patient's ledger as a screen shows it, read in one go.
struct LedgerWindow {
    double balance = 0; // as getPatientBalance gives it
    int count = 0; // live lines
    QHash<QString, QDateTime> reversals; // id of each live "rev-" line and its date
    QList<LedgerEntry> lines; // the first lines in the ledger's order
    bool operator==(const LedgerWindow &) const = default;
};

// Every patient's account lines. Reads list the live entries, latest date first; voided entries never
// count.
class LedgerRepository {
public:
    virtual ~LedgerRepository() = default;
    virtual QCoro::Task<QList<LedgerEntry>> getLedgerForPatient(QString patientId) = 0;
    virtual Stream<QList<LedgerEntry>> watchLedgerForPatient(QString patientId) = 0;
    // The money rules' balance of the live entries: charges minus everything else, rounded to the cent.
    virtual QCoro::Task<double> getPatientBalance(QString patientId) = 0;
    // The household's figures over these members (FamilyBalance::of, each member's statement totals read
    // from the live ledger and the live claims).
    virtual QCoro::Task<FamilyBalance> getFamilyBalance(QList<Patient> members) = 0;
    // The balance, the count, the reversing lines and the first `rows` lines (date DESC, then id).
    virtual QCoro::Task<LedgerWindow> getLedgerWindow(QString patientId, int rows) = 0;
    // The `rows` lines that follow `after` in the same order.
    virtual QCoro::Task<QList<LedgerEntry>> getLedgerPage(QString patientId, LedgerCursor after, int rows) = 0;
    // Fires after every committed change of any patient's ledger lines; nothing is read.
    virtual Stream<int> ledgerChanges() = 0;
    // Refuses an invalid entry with InvalidLedgerEntry before anything else. An existing id is replaced
    // whole and lives again (how a voided entry is restored).
    virtual QCoro::Task<> addLedgerEntry(LedgerEntry entry) = 0;
    // Voids a live entry; only an administrator may (else LedgerVoidNeedsAdmin). An unknown or already
    // voided id does nothing.
    virtual QCoro::Task<> deleteLedgerEntry(QString id) = 0;
};

} // namespace orvik
