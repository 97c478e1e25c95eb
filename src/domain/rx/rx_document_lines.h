#pragma once

#include "domain/entities/medication.h"
#include "domain/entities/prescription.h"
#include "domain/rx/drug_catalog.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// What a printed or displayed prescription shows for one line, in the document's language.
struct RxDocumentLine {
    QString dosage; // the strength
    QString dose; // the amount per dose
    QString duration;
    QString frequency;
    std::optional<QString> generic; // the catalogue's English name under a Persian one
    QString name;
    QString quantity; // Latin digits, or Persian ones in a Persian document

    bool operator==(const RxDocumentLine &) const = default;
};

// The signing time of a signed prescription, else its date.
QDateTime rxScriptDate(const Prescription &prescription);
// The id's ASCII letters and digits, the first eight, upper-cased.
QString rxScriptNumber(const QString &prescriptionId);
// The catalogue entry by English name (any letter case) or exact Persian name; aliases do not count.
std::optional<DrugEntry> catalogDrugNamed(const QString &name);
// The line with its strength and its dose in their own fields.
Medication rxLineForDocument(const Medication &medication);
RxDocumentLine medicationForDocument(const Medication &medication, bool fa);

} // namespace orvik
