#pragma once

#include "core/async/stream.h"
#include "core/errors/app_exception.h"
#include "domain/entities/form_submission.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// A save over a stored completed form: a signed form is never overwritten.
class FormAlreadyCompletedException : public AppException {
public:
    explicit FormAlreadyCompletedException(QString id)
        : AppException(QStringLiteral("FormAlreadyCompletedException: form %1 is signed").arg(id)), id_(std::move(id))
    {
    }
    const QString &id() const { return id_; }

private:
    QString id_;
};

// The patients' filled forms.
class FormSubmissionRepository {
public:
    virtual ~FormSubmissionRepository() = default;
    // Live forms of the patient, the most recently started first.
    virtual QCoro::Task<QList<FormSubmission>> getSubmissionsForPatient(QString patientId) = 0;
    virtual Stream<QList<FormSubmission>> watchSubmissionsForPatient(QString patientId) = 0;
    // Throws FormAlreadyCompletedException when the stored form of that id is completed.
    virtual QCoro::Task<> saveSubmission(FormSubmission submission) = 0;
    // Links an uploaded signature to a live form that has no URL yet; a blank URL changes nothing.
    virtual QCoro::Task<> saveSignatureUrl(QString id, QString url) = 0;
    virtual QCoro::Task<> deleteSubmission(QString id) = 0;
    virtual QCoro::Task<> restoreSubmission(QString id) = 0;
    // The write gate alone, to refuse before a signature image is stored.
    virtual void assertCanWrite() = 0;
};

} // namespace orvik
