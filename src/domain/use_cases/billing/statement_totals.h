#pragma once

#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"

#include <QList>
#include <QString>

namespace orvik {

// A patient's three account figures beside the ledger.
struct StatementTotals {
    double balance = 0; // ledgerBalance, 0 within half a cent of zero
    double awaitingInsurance = 0; // insurers' shares on submitted claims

    StatementTotals() = default;
    // Taken as given.
    StatementTotals(double owed, double awaiting) : balance(owed), awaitingInsurance(awaiting) { }

    static StatementTotals of(const QList<LedgerEntry> &entries, const QList<InsuranceClaim> &claims,
                              const QString &patientId);
    // Present, finite, positive shares of the patient's submitted claims, rounded.
    static double awaitingInsuranceOf(const QList<InsuranceClaim> &claims, const QString &patientId);

    // Owed now, net of what insurers are expected to pay; 0 unless above half a cent.
    double due() const;
    // A positive credit on account; what insurers owe does not change it.
    double credit() const;
};

} // namespace orvik
