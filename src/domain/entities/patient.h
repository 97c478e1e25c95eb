#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

struct Patient {
    QString id;
    QString firstName;
    QString lastName;
    std::optional<QDateTime> dateOfBirth;
    std::optional<QString> sex; // read through PatientSex
    std::optional<QString> phoneNumber; // Latin digits
    std::optional<QString> email;
    std::optional<QString> telegramHandle;
    std::optional<QString> familyId;
    std::optional<QString> medicalHistoryNotes;
    QString status = QStringLiteral("active"); // normalised by PatientStatus when the store builds it
    std::optional<QString> photoKey;
    std::optional<QString> photoUrl;
    std::optional<QString> nationalId;
    std::optional<QString> preferredName;
    std::optional<QString> referralSource;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactRelation;
    std::optional<QString> emergencyContactPhone;
    QDateTime createdAt;
    QDateTime updatedAt;

    // First and last name with one space between, untrimmed.
    QString fullName() const { return firstName + QLatin1Char(' ') + lastName; }

    // The same patient in another family; no family id clears the family.
    Patient copyWith(const std::optional<QString> &newFamilyId) const
    {
        Patient p = *this;
        p.familyId = newFamilyId;
        return p;
    }
};

// A family account with its head of household (guarantor).
struct Family {
    QString id;
    std::optional<QString> headOfHouseholdPatientId;
    QDateTime createdAt;
};

// A medical alert on a patient.
struct PatientAlert {
    QString id;
    QString patientId;
    QString label;
    QString severity; // "info", "warning" or "critical"
    QDateTime createdAt;
};

} // namespace orvik
