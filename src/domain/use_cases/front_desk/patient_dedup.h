#pragma once

#include "domain/entities/patient.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvik {

// What is known of a patient about to be added, to find the same person already on file.
struct DedupCandidate {
    QString firstName;
    QString lastName;
    std::optional<QDateTime> dateOfBirth;
    std::optional<QString> email;
    std::optional<QString> nationalId;
    std::optional<QString> phone;
    // The candidate's own household: members share a phone without being the same person.
    QSet<QString> householdIds;
};

// Whether a new patient is likely someone already on file. Reads no database.
struct PatientDedup {
    static bool isLikelyMatch(const Patient &existing, const DedupCandidate &candidate);
    // The patients that isLikelyMatch holds, in their order.
    static QList<Patient> matches(const QList<Patient> &patients, const DedupCandidate &candidate);
};

} // namespace orvik
