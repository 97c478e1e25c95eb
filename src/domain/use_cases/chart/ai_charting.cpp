#include "domain/use_cases/chart/ai_charting.h"

#include "core/dental/dental_constants.h"
#include "domain/entities/tooth_status.h"
#include "domain/use_cases/chart/chart_presentation.h"
#include "domain/use_cases/chart/tooth_chart.h"

namespace orvik {

namespace {

bool isWholeToothCondition(const QString &upperCode)
{
    const auto def = DentalConstants::conditionByCode(upperCode);
    return def && def->isWholeTooth;
}

// The surface a record must be on, none when any surface of the tooth matches.
std::optional<QString> surfaceToMatch(const QString &upperCode, const std::optional<QString> &surface)
{
    if (!surface || isWholeToothCondition(upperCode))
        return std::nullopt;
    return surface->toUpper();
}

bool matches(const ClinicalRecord &r, const QString &upperCode, const std::optional<QString> &surface, int tooth)
{
    if (r.toothNumber != tooth || r.conditionCode.toUpper() != upperCode)
        return false;
    if (!surface)
        return true;
    const QString own = r.surfaceId.toUpper();
    return own == DentalConstants::surfaceWhole || own == *surface;
}

} // namespace

QString aiDefaultStatusForCondition(const QString &conditionCode)
{
    const QString code = conditionCode.toUpper();
    if (code == QLatin1String("CARIES") || code == QLatin1String("FRACTURE") || code == QLatin1String("EXTRACT"))
        return ToothStatus::planned;
    if (code == QLatin1String("BONE_LOSS") || code == QLatin1String("PERIAPICAL"))
        return ToothStatus::watch;
    return ToothStatus::existing;
}

bool aiFindingAlreadyCharted(const QString &conditionCode, const QList<ClinicalRecord> &records,
                             const std::optional<QString> &surface, int tooth)
{
    const QString code = conditionCode.toUpper();
    const std::optional<QString> mustMatch = surfaceToMatch(code, surface);
    for (const ClinicalRecord &r : records)
        if (matches(r, code, mustMatch, tooth))
            return true;
    return false;
}

AiChartCheck aiChartCheck(const QList<ChartedRecord> &history, const QString &conditionCode, const QDateTime &filmDate,
                          const std::optional<QString> &surface, int tooth)
{
    QList<ClinicalRecord> live;
    for (const ChartedRecord &c : history)
        if (!c.removedAt)
            live.append(c.record);
    if (aiFindingAlreadyCharted(conditionCode, live, surface, tooth))
        return {AiChartStanding::charted, std::nullopt};

    const QString code = conditionCode.toUpper();
    const std::optional<QString> mustMatch = surfaceToMatch(code, surface);
    ClinicalRecord probe;
    probe.toothNumber = tooth;
    probe.conditionCode = code;
    probe.surfaceId = mustMatch.value_or(DentalConstants::surfaceWhole);
    probe.status = ToothStatus::planned;
    probe.dateRecorded = filmDate;

    std::optional<QDateTime> treatedAt;
    for (const ClinicalRecord &r : live) {
        const QDateTime at = ToothChart::effectiveDate(r);
        if (!ToothStatus::isEstablished(r.status) || !(at > filmDate) || !ChartPresentation::treats(r, probe))
            continue;
        if (!treatedAt || at < *treatedAt)
            treatedAt = at;
    }
    if (treatedAt)
        return {AiChartStanding::treatedAfterFilm, treatedAt};

    std::optional<QDateTime> removedAt;
    for (const ChartedRecord &c : history) {
        if (!c.removedAt || !matches(c.record, code, mustMatch, tooth))
            continue;
        if (!removedAt || *c.removedAt > *removedAt)
            removedAt = c.removedAt;
    }
    if (!removedAt)
        return {AiChartStanding::fresh, std::nullopt};
    return {*removedAt > filmDate ? AiChartStanding::removedAfterFilm : AiChartStanding::removedBeforeFilm, removedAt};
}

QString aiChartKey(int tooth, const QString &conditionCode)
{
    return QString::number(tooth) + QLatin1Char('/') + conditionCode.toUpper();
}

} // namespace orvik
