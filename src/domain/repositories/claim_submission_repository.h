#pragma once

#include "domain/entities/claim_submission.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace orvik {

// Electronic submissions of claims. The device only creates them as pending; the insurer's answer arrives
// with pulled rows.
class ClaimSubmissionRepository {
public:
    virtual ~ClaimSubmissionRepository() = default;
    // Claim id -> its live submission changed last; claims without one have no entry.
    virtual QCoro::Task<QHash<QString, ClaimSubmission>> latestByClaim(QStringList claimIds) = 0;
    // Stored as "pending" whatever status it carries; an answer already stored under the id is kept.
    virtual QCoro::Task<> createPending(ClaimSubmission submission) = 0;
};

} // namespace orvik
