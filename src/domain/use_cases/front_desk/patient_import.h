#pragma once

#include "core/async/clock.h"
#include "domain/entities/patient.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

enum class PatientImportField {
    firstName,
    lastName,
    dateOfBirth,
    sex,
    phone,
    email,
    nationalId,
    preferredName,
    referralSource,
    emergencyPhone,
    notes
};

enum class ImportDateOrder { dayFirst, monthFirst };
enum class PatientImportOutcome { ready, invalid, duplicate };
enum class PatientImportProblem { missingFirstName, missingLastName, badDate };

// Field to 0-based column; a field left out is not imported.
using PatientImportMapping = QMap<PatientImportField, int>;

// One data row of the file as it would be imported. Optional texts are absent rather than empty; an invalid
// draft carries only its row number, outcome, names and problem.
struct PatientImportDraft {
    int rowNumber = 0; // the row's line in the file; line 1 holds the headers
    PatientImportOutcome outcome = PatientImportOutcome::ready;
    QString firstName;
    QString lastName;
    std::optional<QDate> dateOfBirth;
    std::optional<QString> sex;
    std::optional<QString> phone;
    std::optional<QString> emergencyPhone;
    std::optional<QString> email;
    std::optional<QString> nationalId;
    std::optional<QString> preferredName;
    std::optional<QString> referralSource;
    std::optional<QString> notes; // the patient's medical history notes
    std::optional<PatientImportProblem> problem;
    // The patient on file the row matches; absent for a duplicate of an earlier row of the file.
    std::optional<Patient> duplicateOf;

    QString fullName() const { return (firstName + QLatin1Char(' ') + lastName).trimmed(); }
};

struct PatientImportPlan {
    QList<PatientImportDraft> drafts; // one per data row, in row order

    QList<PatientImportDraft> ready() const;
    int readyCount() const;
    int invalidCount() const;
    int duplicateCount() const;
};

// Which column holds which field, by the header words in English and Persian: exact headers first, then
// headers containing a field's word; each column serves one field, the leftmost winning.
PatientImportMapping guessColumnMapping(const QStringList &headers);
// Month first only when more sample dates show a second number above 12 than a first one.
ImportDateOrder detectDateOrder(const QStringList &samples);
// Year-first dates in any order setting, else day and month by the order; Jalali years 1200 to 1500,
// Gregorian 1800 to 2200; two-digit years fall in the century that does not pass the current year.
std::optional<QDate> parseImportDate(const QString &cell, ImportDateOrder order, const Clock &clock = Clock::system());
// The drafts of the data rows, each checked against the patients on file and the earlier rows of the file.
PatientImportPlan buildPatientImportPlan(ImportDateOrder order, const QList<Patient> &patientsOnFile,
                                         const PatientImportMapping &mapping, const QList<QStringList> &rows,
                                         const Clock &clock = Clock::system());

} // namespace orvik
