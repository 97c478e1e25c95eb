#pragma once

#include "domain/chart/charted_record.h"
#include "domain/entities/clinical_record.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace orvik {

// Where an AI finding stands against the chart; the findings sheet picks its text by this order.
enum class AiChartStanding { fresh, charted, treatedAfterFilm, removedAfterFilm, removedBeforeFilm };

struct AiChartCheck {
    AiChartStanding standing = AiChartStanding::fresh;
    std::optional<QDateTime> at; // the treatment or removal time; none for fresh and charted
    bool operator==(const AiChartCheck &) const = default;
};

// The status a chart record made from a finding of this condition starts with.
QString aiDefaultStatusForCondition(const QString &conditionCode);

// A record of the tooth with the same condition (any case) on the finding's surface, or anywhere on the
// tooth for a whole-tooth condition or a finding without a surface. Statuses and dates play no part.
bool aiFindingAlreadyCharted(const QString &conditionCode, const QList<ClinicalRecord> &records,
                             const std::optional<QString> &surface, int tooth);

// Charted on the live chart; else treated by established work dated after the film; else taken off the
// chart (the latest removal decides, a removal at the film's date counting as before it); else fresh.
AiChartCheck aiChartCheck(const QList<ChartedRecord> &history, const QString &conditionCode, const QDateTime &filmDate,
                          const std::optional<QString> &surface, int tooth);

// The "tooth/CONDITION" key by which findings and records are compared when surfaces do not matter.
QString aiChartKey(int tooth, const QString &conditionCode);

// The findings whose tooth and condition no given record has, per tooth; teeth left without findings are
// dropped.
template <typename Finding, typename ConditionOf>
QMap<int, QList<Finding>> aiUncharted(const QMap<int, QList<Finding>> &findingsByTooth,
                                      const QList<ClinicalRecord> &records, ConditionOf conditionOf)
{
    QSet<QString> charted;
    for (const ClinicalRecord &r : records)
        charted.insert(aiChartKey(r.toothNumber, r.conditionCode));
    QMap<int, QList<Finding>> out;
    for (auto it = findingsByTooth.begin(); it != findingsByTooth.end(); ++it) {
        QList<Finding> kept;
        for (const Finding &f : it.value())
            if (!charted.contains(aiChartKey(it.key(), conditionOf(f))))
                kept.append(f);
        if (!kept.isEmpty())
            out.insert(it.key(), kept);
    }
    return out;
}

} // namespace orvik
