#pragma once

#include "core/async/stream.h"
#include "domain/entities/prescription.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// A patient's prescriptions, newest first. The store writes what it is given, signed or not: the
// prescribing screens decide what may change.
class PrescriptionRepository {
public:
    virtual ~PrescriptionRepository() = default;
    virtual QCoro::Task<QList<Prescription>> getPrescriptionsForPatient(QString patientId) = 0;
    virtual Stream<QList<Prescription>> watchPrescriptionsForPatient(QString patientId) = 0;
    // Saving a deleted prescription's id again brings it back.
    virtual QCoro::Task<> savePrescription(Prescription prescription) = 0;
    virtual QCoro::Task<> deletePrescription(QString id) = 0;
    // The uploaded URL of the live prescription's image at that path, when that image has none yet; the row is
    // queued so the image reaches the other devices. Whether the link was written.
    virtual QCoro::Task<bool> saveImageUrl(QString id, QString path, QString url) = 0;
};

} // namespace orvik
