#pragma once

#include "domain/entities/patient.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvik {

// What a patient is found by: the search texts of the three names, the forms of the phone and the
// national id's digits. Computed once per patient and kept with it (the patient store's roster keeps
// them beside its patients), since typing searches every patient on every keystroke.
struct PatientSearchKeys {
    QStringList names; // first, last and preferred name through normalizeSearchText (empty when absent)
    QStringList phones; // the phone's digits, its key and the 98 form of a key with a leading 0
    QString nationalId; // digits only
};

// A patient with its search keys.
struct KeyedPatient {
    Patient patient;
    PatientSearchKeys keys;
};

// Whether a patient matches what the user typed: names in any spelling the search text folds, phone
// numbers in their national or international forms, national ids. Reads no database.
struct PatientSearch {
    static PatientSearchKeys keysOf(const Patient &patient);
    static KeyedPatient keyed(const Patient &patient);

    static bool matches(const Patient &patient, const QString &query);
    static bool matches(const PatientSearchKeys &keys, const QString &query);
    // The patients that match, in the given order.
    static QList<Patient> filter(const QList<Patient> &patients, const QString &query);
    static QList<Patient> filter(const QList<KeyedPatient> &patients, const QString &query);
};

} // namespace orvik
