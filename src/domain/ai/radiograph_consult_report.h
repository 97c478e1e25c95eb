#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// One AI finding of a radiograph as the consult page hands it over.
struct ConsultFindingInput {
    int tooth = 0;
    QString condition; // any case
    std::optional<QString> severity; // "mild", "moderate" or "severe"
    std::optional<QString> label; // the condition's label in the report language, when known
};

struct ConsultLine {
    int tooth = 0;
    QString condition; // upper case
    QString title;
    QString explanation; // may be empty
    QString recommendation; // may be empty
    std::optional<QString> severity;
    bool operator==(const ConsultLine &) const = default;
};

// The plain-language report of one radiograph for the patient.
struct ConsultReport {
    QString summary;
    QList<ConsultLine> problems; // worst first, then by tooth
    QList<ConsultLine> others; // existing work and anything unrecognised, by tooth
};

ConsultReport buildConsultReport(bool fa, const QList<ConsultFindingInput> &findings);

} // namespace orvik
