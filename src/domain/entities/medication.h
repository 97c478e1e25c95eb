#pragma once

#include "core/json/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// One line of a prescription. Every field is text; an absent value is the empty text.
struct Medication {
    QString name;
    QString dosage; // strength
    QString frequency;
    QString duration;
    QString dose; // amount per intake
    QString quantity; // amount to dispense
    QString form; // dosage form
    QString code; // drug catalogue code

    Medication copyWith(const QString &newDosage, const std::optional<QString> &newDose = std::nullopt) const;
};

// "name", "dosage", "frequency", "duration" always; "dose", "quantity", "form", "code" when not empty.
json::Object toJson(const Medication &medication);
// Missing members and null read as empty; other non-text values as their text ("10" for 10).
Medication medicationFromJson(const json::Object &o);

// The medicationsJson text of prescriptions and templates.
QString encodeMedications(const QList<Medication> &medications);
// Never fails: blank, unparsable or non-array text gives no lines; non-object elements are skipped.
QList<Medication> decodeMedications(const QString &text);

} // namespace orvik
