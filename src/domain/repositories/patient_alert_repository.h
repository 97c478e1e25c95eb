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
    // Saving a deleted alert's id again makes it live.
    virtual QCoro::Task<> saveAlert(PatientAlert alert) = 0;
    // An unknown id writes and queues nothing.
    virtual QCoro::Task<> deleteAlert(QString id) = 0;
};

} // namespace orvik
