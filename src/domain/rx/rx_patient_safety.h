#pragma once

#include "domain/entities/intake_form.h"
#include "domain/entities/medication.h"
#include "domain/entities/patient.h"
#include "domain/rx/rx_safety.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace orvik {

class IntakeFormRepository;
class PatientAlertRepository;
class PatientRepository;

// What the clinic knows about a patient that bears on prescribing.
struct RxPatientSafety {
    QStringList allergies; // as written, trimmed; no two equal ignoring case
    QStringList medications; // current medications, same rules
    QStringList conditions; // the intake's condition codes
    std::optional<int> ageYears;
    bool pregnant = false;
    bool recordsRead = true; // false when a read failed: the check could not run on everything

    bool operator==(const RxPatientSafety &) const = default;
};

struct RxSafetyReport {
    QList<RxAllergyWarning> allergies;
    QList<RxInteractionWarning> interactions;
    QList<RxInteractionWarning> duplicates;
    QList<RxDoseWarning> doses;
    QList<RxPatientFactorWarning> patientFactors;

    bool isEmpty() const
    {
        return allergies.isEmpty() && interactions.isEmpty() && duplicates.isEmpty() && doses.isEmpty()
            && patientFactors.isEmpty();
    }
};

// Told which read failed ("patient", "intake" or "alerts"), with the error and its trace.
using RxReadFailure =
    std::function<void(const QString &what, std::exception_ptr error, const std::optional<QString> &stackTrace)>;

// The callback the prescription screens pass: an error under "prescription",
// "reading the <what> for the Rx check failed".
RxReadFailure rxReadFailureLogger();

// Reads the patient, the intake chosen for safety and the patient's alerts, one after the other.
// Never fails: a failed read is reported, replaced by nothing and leaves recordsRead false, as does
// a patient id without a live patient (neither the age nor the history could be read).
QCoro::Task<RxPatientSafety> loadRxPatientSafety(QString patientId, bool fa, QDateTime now, PatientRepository &patients,
                                                 IntakeFormRepository &intakes, PatientAlertRepository &alerts,
                                                 RxReadFailure onReadFailure);

RxPatientSafety gatherRxPatientSafety(bool fa, const std::optional<IntakeForm> &intake, const QDateTime &now,
                                      const std::optional<Patient> &patient, const QList<PatientAlert> &alerts = {},
                                      bool recordsRead = true);

RxSafetyReport evaluateRxSafety(const RxPatientSafety &facts, const QList<Medication> &lines);

// Whole years, at least 0.
int rxAgeInYears(const QDate &birthDate, const QDateTime &now);

} // namespace orvik
