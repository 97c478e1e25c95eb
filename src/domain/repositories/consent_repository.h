#pragma once

#include "core/async/stream.h"
#include "domain/entities/consent.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The patients' consent documents.
class ConsentRepository {
public:
    virtual ~ConsentRepository() = default;
    // Live consents of the patient, newest created first.
    virtual QCoro::Task<QList<Consent>> getConsentsForPatient(QString patientId) = 0;
    virtual Stream<QList<Consent>> watchConsentsForPatient(QString patientId) = 0;
    // Saving a deleted consent's id again brings it back.
    virtual QCoro::Task<> saveConsent(Consent consent) = 0;
    // Links an uploaded signature to a live consent without one; a blank URL changes nothing.
    virtual QCoro::Task<> saveSignatureUrl(QString id, QString url) = 0;
    virtual QCoro::Task<> deleteConsent(QString id) = 0;
    virtual QCoro::Task<> restoreConsent(QString id) = 0;
    // The write gate alone, to refuse before a signature image is stored.
    virtual void assertCanWrite() = 0;
};

} // namespace orvik
