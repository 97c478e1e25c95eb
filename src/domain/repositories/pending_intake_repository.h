#pragma once

#include "domain/entities/intake_form.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// Intakes patients sent in before their visit; only pulled rows create them.
class PendingIntakeRepository {
public:
    virtual ~PendingIntakeRepository() = default;
    // The patient's live intakes still waiting to be attached, newest submission first.
    virtual QCoro::Task<QList<PendingIntake>> getPendingForPatient(QString patientId) = 0;
    // Marks it attached once; an unknown or attached id changes nothing.
    virtual QCoro::Task<> markAttached(QString id) = 0;
};

} // namespace orvik
