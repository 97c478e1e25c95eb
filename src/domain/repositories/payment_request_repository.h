#pragma once

#include "core/async/stream.h"
#include "domain/entities/payment_request.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcorotask.h>

#include <optional>

namespace orvik {

// Requests for payment from patients. The store checks no status move: callers save the whole new request.
class PaymentRequestRepository {
public:
    virtual ~PaymentRequestRepository() = default;
    // None for a deleted request.
    virtual QCoro::Task<std::optional<PaymentRequest>> getById(QString id) = 0;
    // Newest first.
    virtual QCoro::Task<QList<PaymentRequest>> getForPatient(QString patientId) = 0;
    virtual Stream<QList<PaymentRequest>> watchForPatient(QString patientId) = 0;
    // The reference of every stored request, deleted ones included, so a new one never repeats it.
    virtual QCoro::Task<QSet<QString>> referencesInUse() = 0;
    // The whole request; an unset ledger entry, e-mail or payment time clears the stored one, and a
    // deleted request lives again.
    virtual QCoro::Task<> save(PaymentRequest request) = 0;
    // Only a live request; any other id does nothing.
    virtual QCoro::Task<> markEmailed(QString id, QDateTime emailedAt) = 0;
    // Deleting a deleted request stamps and queues it again.
    virtual QCoro::Task<> deleteRequest(QString id) = 0;
};

} // namespace orvik
