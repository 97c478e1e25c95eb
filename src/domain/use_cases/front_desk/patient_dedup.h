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

// What the duplicate test compares, normalised once per person: a file's import asks it of every patient on
// file for every row.
struct DedupKeys {
    QString id;
    QString identifyingId; // national id digits, only when they can tell people apart
    QString phoneKey;
    QString firstName; // through normalizeSearchText
    QString lastName;
    QString email; // trimmed and lower-cased
    std::optional<QDate> born;
};

// Whether a new patient is likely someone already on file. Reads no database.
struct PatientDedup {
    static DedupKeys keysOf(const Patient &patient);
    static DedupKeys keysOf(const DedupCandidate &candidate);
    static bool isLikelyMatch(const DedupKeys &existing, const DedupKeys &candidate,
                              const QSet<QString> &householdIds = {});
    static bool isLikelyMatch(const Patient &existing, const DedupCandidate &candidate);
    // The patients that isLikelyMatch holds, in their order.
    static QList<Patient> matches(const QList<Patient> &patients, const DedupCandidate &candidate);
};

} // namespace orvik
