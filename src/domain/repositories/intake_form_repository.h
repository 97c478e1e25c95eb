#pragma once

#include "core/async/stream.h"
#include "core/errors/app_exception.h"
#include "domain/entities/intake_form.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

#include <optional>

namespace orvik {

// A save that would turn a completed intake into something else.
class IntakeFormCompletedException : public AppException {
public:
    IntakeFormCompletedException()
        : AppException(QStringLiteral("IntakeFormCompletedException: this intake is already completed."))
    {
    }
};

// The patients' medical intakes.
class IntakeFormRepository {
public:
    virtual ~IntakeFormRepository() = default;
    // Live intakes of the patient, newest created first.
    virtual QCoro::Task<QList<IntakeForm>> getFormsForPatient(QString patientId) = 0;
    virtual Stream<QList<IntakeForm>> watchFormsForPatient(QString patientId) = 0;
    // Deleted or not.
    virtual QCoro::Task<std::optional<IntakeForm>> getFormById(QString id) = 0;
    // The intake that counts for prescribing, chosen and merged from the patient's live intakes
    // (intakeForSafety); none when the patient has none. A failing read throws.
    virtual QCoro::Task<std::optional<IntakeForm>> getLatestForPatient(QString patientId) = 0;
    // Throws IntakeFormCompletedException for a save other than completed over a stored completed intake.
    virtual QCoro::Task<> saveForm(IntakeForm form) = 0;
    // Links an uploaded signature while the live form still holds that path and has no URL; true when it took it.
    virtual QCoro::Task<bool> saveSignatureUrl(QString id, QString path, QString url) = 0;
    virtual QCoro::Task<> deleteForm(QString id) = 0;
    virtual QCoro::Task<> restoreForm(QString id) = 0;
};

} // namespace orvik
