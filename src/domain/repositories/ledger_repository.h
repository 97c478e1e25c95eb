#pragma once

#include "core/async/stream.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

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
    // Refuses an invalid entry with InvalidLedgerEntry before anything else. An existing id is replaced
    // whole and lives again (how a voided entry is restored).
    virtual QCoro::Task<> addLedgerEntry(LedgerEntry entry) = 0;
    // Voids a live entry; only an administrator may (else LedgerVoidNeedsAdmin). An unknown or already
    // voided id does nothing.
    virtual QCoro::Task<> deleteLedgerEntry(QString id) = 0;
};

} // namespace orvik
