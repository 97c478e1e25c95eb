#pragma once

#include "domain/entities/patient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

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

// What the user typed, as the search reads it: every term must match (a name containing its text, or with
// three digits or more a phone form or the national id containing its digits); a phone-shaped query
// instead matches a phone form containing its digits or their alternate form, the national id or a name
// containing its digits.
struct PatientQuery {
    struct Term {
        QString text; // the word through normalizeSearchText
        QString digits; // the word's Latin digits only
    };
    bool matchesAll = false;
    std::optional<std::pair<QString, QString>> phone; // digits and an alternate form
    std::vector<Term> terms;

    // Whether every patient matching this query matches `wider` too, so a search for this query may
    // look only among the patients found for `wider` (typing one more letter or digit).
    bool narrows(const PatientQuery &wider) const;
};

// Whether a patient matches what the user typed: names in any spelling the search text folds, phone
// numbers in their national or international forms, national ids. Reads no database.
struct PatientSearch {
    static PatientQuery parse(const QString &query);
    static PatientSearchKeys keysOf(const Patient &patient);
    // The same keys from the stored texts of the columns (an absent value as the empty text).
    static PatientSearchKeys keysOf(const QString &firstName, const QString &lastName, const QString &preferredName,
                                    const QString &phoneNumber, const QString &nationalId);
    static KeyedPatient keyed(const Patient &patient);

    static bool matches(const Patient &patient, const QString &query);
    static bool matches(const PatientSearchKeys &keys, const QString &query);
    // The patients that match, in the given order.
    static QList<Patient> filter(const QList<Patient> &patients, const QString &query);
    static QList<Patient> filter(const QList<KeyedPatient> &patients, const QString &query);
};

} // namespace orvik
