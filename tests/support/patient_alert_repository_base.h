#pragma once

#include "core/errors/app_exception.h"
#include "domain/repositories/patient_alert_repository.h"

namespace orvik::test {

// An alert store for tests that only read alerts: its writes throw when called.
class PatientAlertRepositoryBase : public PatientAlertRepository {
public:
    QCoro::Task<> saveAlert(PatientAlert) override { throw StateError(QStringLiteral("not used by this test")); }
    QCoro::Task<> deleteAlert(QString) override { throw StateError(QStringLiteral("not used by this test")); }
};

} // namespace orvik::test
