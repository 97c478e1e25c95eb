#pragma once

#include "domain/entities/appointment.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// The waitlist. Requests of deleted, archived and non-patient patients are left out of every read.
class AppointmentRequestRepository {
public:
    virtual ~AppointmentRequestRepository() = default;
    // Urgent first, then oldest first.
    virtual QCoro::Task<QList<AppointmentRequest>> getRequests(bool waitingOnly = false) = 0;
    virtual QCoro::Task<std::optional<AppointmentRequest>> getRequest(QString id) = 0;
    // False when the request's row is deleted (nothing written).
    virtual QCoro::Task<bool> saveRequest(AppointmentRequest request) = 0;
    // False when the row is missing or deleted.
    virtual QCoro::Task<bool> setStatus(QString id, QString status) = 0;
    // Queued in any case, the row not read.
    virtual QCoro::Task<> deleteRequest(QString id) = 0;
    // Only a deleted request comes back.
    virtual QCoro::Task<> restoreRequest(QString id) = 0;
};

} // namespace orvik
