#pragma once

#include "domain/entities/insurance_claim.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// Insurance claims, latest claim date first. A save never moves the stored status: only
// updateClaimStatus (or another device's change) does, so a status set elsewhere survives an edit here.
class ClaimRepository {
public:
    virtual ~ClaimRepository() = default;
    virtual QCoro::Task<QList<InsuranceClaim>> getClaimsForPatient(QString patientId) = 0;
    // Claims that name a payer id (the empty id included).
    virtual QCoro::Task<QList<InsuranceClaim>> getClaimsWithPayer() = 0;
    virtual QCoro::Task<QList<InsuranceClaim>> getClaimsForPayer(QString payerId) = 0;
    // A deleted claim lives again, with its stored status.
    virtual QCoro::Task<> saveClaim(InsuranceClaim claim) = 0;
    // Only a live claim; the move is not checked here.
    virtual QCoro::Task<> updateClaimStatus(QString id, QString status) = 0;
    virtual QCoro::Task<> deleteClaim(QString id) = 0;
};

} // namespace orvik
