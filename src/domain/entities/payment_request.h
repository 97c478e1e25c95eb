#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// A request for a payment from a patient.
struct PaymentRequest {
    QString id;
    QString patientId;
    double amount = 0;
    QString reference; // "PR-" and 6 hexadecimal digits
    QString note;
    QString status; // "pending", "paid" or "cancelled"
    std::optional<QString> ledgerEntryId; // the payment that settled it
    QDateTime createdAt;
    std::optional<QDateTime> emailedAt;
    std::optional<QDateTime> paidAt;

    // Another status and, when given, the settling payment and its time.
    PaymentRequest copyWith(const QString &newStatus, const std::optional<QString> &newLedgerEntryId = std::nullopt,
                            const std::optional<QDateTime> &newPaidAt = std::nullopt) const
    {
        PaymentRequest r = *this;
        r.status = newStatus;
        if (newLedgerEntryId)
            r.ledgerEntryId = newLedgerEntryId;
        if (newPaidAt)
            r.paidAt = newPaidAt;
        return r;
    }
    bool operator==(const PaymentRequest &) const = default;
};

} // namespace orvik
