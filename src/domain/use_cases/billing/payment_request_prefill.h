#pragma once

#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/payment_request.h"

#include <QList>
#include <QString>

namespace orvik {

// The amounts proposed when a new payment request is opened.
struct RequestPrefill {
    double amount = 0; // what to request: due, less what open requests already ask for
    double awaitingInsurance = 0; // 0 while the patient is in credit
    double alreadyRequested = 0;

    // `balance` is the balance of the ledger the screen shows.
    static RequestPrefill of(const QList<InsuranceClaim> &claims, const QList<LedgerEntry> &entries,
                             const QString &patientId, const QList<PaymentRequest> &requests, double balance);
};

} // namespace orvik
