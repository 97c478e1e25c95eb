#pragma once

#include "domain/entities/clinical_record.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// One card of pending work: a condition on a tooth with the surfaces it is charted on.
struct PlanCard {
    int tooth = 0;
    QString conditionCode;
    QStringList surfaces; // of M, D, O, B, L in that order; never WHOLE
    QList<ClinicalRecord> records; // oldest first

    bool inProgress() const;
};

// What the chart screens and the plan pages ask of chart records.
struct ChartPresentation {
    // Planned or in progress.
    static bool isPending(const ClinicalRecord &record);
    static bool isDiagnosis(const QString &conditionCode);
    // The treatment condition that carries out a condition's procedure (caries and fracture give
    // composite, a treatment gives itself); none for a condition without a procedure or a tooth to extract.
    static std::optional<QString> treatedAs(const QString &conditionCode);
    // Whether a treatment takes care of a finding on the same tooth.
    static bool treats(const ClinicalRecord &treatment, const ClinicalRecord &finding);
    // Pending work per tooth and condition, in reading order, a tooth's cards by condition rank.
    static QList<PlanCard> cards(const QList<ClinicalRecord> &records, bool primary);
    // FDI numbers as the chart reads them: the upper arch from the patient's right to left, then the
    // lower arch from left to right.
    static const QList<int> &readingOrder(bool primary);
    // The chart once every pending item is done: pending treatments completed, the findings they or a
    // planned treatment take care of gone, the rest completed as their treatment. The done records are
    // dated just after the latest record, extractions after the other work and implants and bridges after
    // the extractions, so the whole-tooth rules read the tooth after treatment correctly.
    static QList<ClinicalRecord> plannedAsDone(const QList<ClinicalRecord> &records);

    ChartPresentation() = delete;
};

} // namespace orvik
