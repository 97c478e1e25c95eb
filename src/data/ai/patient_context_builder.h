#pragma once

#include "core/async/clock.h"
#include "core/dental/tooth_numbering.h"
#include "domain/ai/soap_prefill.h"
#include "domain/entities/patient_ai_context.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/treatment_plan_repository.h"

#include <QString>

#include <functional>
#include <memory>

#include <qcorotask.h>

namespace orvik {

// Gathers one patient's facts for the AI tools from six local stores, read one after another. A read that
// fails, or a store not registered yet, counts as empty: the result is never an error.
class PatientContextBuilder {
public:
    template <class T>
    using StoreLookup = std::function<std::shared_ptr<T>()>;
    struct Stores {
        StoreLookup<PatientRepository> patients;
        StoreLookup<IntakeFormRepository> intakes;
        StoreLookup<PatientAlertRepository> alerts;
        StoreLookup<ClinicalRecordRepository> records;
        StoreLookup<TreatmentPlanRepository> plans;
        StoreLookup<AppointmentRepository> appointments;
    };

    PatientContextBuilder(Stores stores, std::function<ToothNumberingSystem()> numbering,
                          Clock &clock = Clock::system());

    // Over the registry's stores, looked up at each read, and the applied clinic configuration's numbering.
    static std::shared_ptr<PatientContextBuilder> fromRegistry();
    static ToothNumberingSystem clinicNumbering();

    QCoro::Task<PatientAiContext> build(QString patientId, bool fa);
    // The same gathering as a SOAP first draft's facts; teeth through the caller's labels.
    QCoro::Task<SoapPrefillContext> buildSoapPrefill(QString patientId, bool fa, std::function<QString(int)> toothLabel);

    struct Gathered;

private:
    QCoro::Task<Gathered> gather(QString patientId);

    Stores stores_;
    std::function<ToothNumberingSystem()> numbering_;
    Clock &clock_;
};

// The drafting prompt's sentence on the applied clinic configuration's tooth numbering.
QString toothSystemPromptLine();

} // namespace orvik
