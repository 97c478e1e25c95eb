#pragma once

#include "domain/entities/patient.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The medical alerts recorded on patients.
class PatientAlertRepository {
public:
    virtual ~PatientAlertRepository() = default;
    // The patient's live alerts, "critical" first, then "warning", then any other severity; newest
    // first within one severity. A failing read throws.
    virtual QCoro::Task<QList<PatientAlert>> getAlertsForPatient(QString patientId) = 0;
};

} // namespace orvik
