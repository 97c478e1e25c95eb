#pragma once

#include "domain/entities/intake_form.h"
#include "domain/entities/patient.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// The alert block of a printed document.
struct PatientAlertSummary {
    std::optional<QString> safetyLine; // further allergy statements no alert already says, joined
    QStringList alertLines; // alert labels, "critical" first, then "warning", then the rest
    bool noKnownAllergies = false; // the intake says none and nothing else is on file
    bool isEmpty() const { return !safetyLine && alertLines.isEmpty(); }
    bool operator==(const PatientAlertSummary &) const = default;
};

// The patient's alerts, and the allergies of the intake and the history notes, condensed for a document.
PatientAlertSummary documentAlertSummary(const QList<PatientAlert> &alerts, bool fa,
                                         const std::optional<IntakeForm> &intake, const QDateTime &now,
                                         const std::optional<Patient> &patient);

} // namespace orvik
