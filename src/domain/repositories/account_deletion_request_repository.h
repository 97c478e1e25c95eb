#pragma once

#include "core/errors/app_exception.h"
#include "domain/entities/account_deletion_request.h"

#include <QList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Filing or withdrawing the clinic's deletion request is the owner's decision alone.
class AccountDeletionOwnerOnly : public AppException {
public:
    AccountDeletionOwnerOnly()
        : AppException(QStringLiteral("Only the clinic's owner can request or withdraw the deletion of its account"))
    {
    }
};

// The clinic's requests to have its account deleted; the backend answers them through sync.
class AccountDeletionRequestRepository {
public:
    virtual ~AccountDeletionRequestRepository() = default;
    // Live requests, newest filed first.
    virtual QCoro::Task<QList<AccountDeletionRequest>> getAll() = 0;
    // The newest request still "pending" or "acknowledged".
    virtual QCoro::Task<std::optional<AccountDeletionRequest>> latestOpen() = 0;
    // Stored and queued as "pending", whatever status the request carries.
    virtual QCoro::Task<> create(AccountDeletionRequest request) = 0;
    // Sets "cancelled" from any status; nothing happens for an unknown id.
    virtual QCoro::Task<> cancel(QString id) = 0;

    static bool isOpen(const QString &status)
    {
        return status == QStringLiteral("pending") || status == QStringLiteral("acknowledged");
    }
};

} // namespace orvik
