#pragma once

#include "domain/entities/payer_contract.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The patients' insurance coverages. Reads keep inactive and expired coverages: callers filter them.
class PatientCoverageRepository {
public:
    virtual ~PatientCoverageRepository() = default;
    // The patient's own live coverages, by kind and then English payer name.
    virtual QCoro::Task<QList<PatientCoverage>> getForPatient(QString patientId) = 0;
    // Own coverages, then the family-wide ones of the household's live head (in the same order), which
    // keep the head as their patientId.
    virtual QCoro::Task<QList<PatientCoverage>> getEffectiveForPatient(QString patientId) = 0;
    // A deleted coverage lives again.
    virtual QCoro::Task<> upsert(PatientCoverage coverage) = 0;
    virtual QCoro::Task<> softDelete(QString id) = 0;
};

} // namespace orvik
