#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// A line of a patient's ledger.
struct LedgerEntry {
    QString id; // derived ids begin "tp-", "rev-", "pr-" or "claim-"
    QString patientId;
    QString type; // "Charge", "Payment" or "Adjustment"
    double amount = 0; // currency units, signed as the ledger rules define
    QDateTime date;
    QString description;
    std::optional<QString> providerId;
    bool operator==(const LedgerEntry &) const = default;
};

// How ledger views and rules classify an entry (derived by the ledger rules).
enum class LedgerKind {
    charge,
    payment,
    refund,
    discount,
    debitAdjustment,
    chargeReversal,
    paymentReversal,
    refundReversal,
    discountReversal,
};

} // namespace orvik
