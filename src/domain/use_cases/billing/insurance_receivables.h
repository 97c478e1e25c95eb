#pragma once

#include "core/async/clock.h"
#include "core/utils/app_date.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// What one payer still owes on submitted claims, by age, and what it paid in the window.
struct PayerReceivable {
    QString nameEn;
    QString nameFa;
    int claimCount = 0; // submitted claims with a stored insurer share
    double outstanding = 0;
    double days0to30 = 0;
    double days31to60 = 0;
    double over60 = 0;
    int draftCount = 0;
    double paidIn = 0; // payments in force on paid claims, dated in the window
    int unsplitCount = 0; // submitted claims without a stored share (not in the money figures)

    // The name in the wanted language when not blank, else the other one.
    QString nameFor(bool persian) const;
};

// Claims that name no payer.
struct UnfiledReceivables {
    QList<InsuranceClaim> claims; // the submitted ones, oldest service day first, then by id
    double paidIn = 0;

    double billed() const;
};

// The claim id of an insurer payment id: "claim-" + id, later payments with "~" + a whole number.
std::optional<QString> claimIdOfPayment(const QString &ledgerId);
// Insurer payments not reversed (and not reversals), by claim id, in entry order.
QHash<QString, QList<LedgerEntry>> claimPaymentsInForce(const QList<LedgerEntry> &entries);

// One receivable per payer id (largest outstanding first); claim ages are taken against the clock.
QList<PayerReceivable> insuranceReceivables(const QList<InsuranceClaim> &claims, const QList<LedgerEntry> &entries,
                                            const StatementWindow &window, const Clock &clock = Clock::system());
UnfiledReceivables unfiledReceivables(const QList<InsuranceClaim> &claims, const QList<LedgerEntry> &entries,
                                      const StatementWindow &window);

} // namespace orvik
