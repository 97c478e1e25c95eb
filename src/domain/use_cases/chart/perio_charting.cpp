#include "domain/use_cases/chart/perio_charting.h"

#include "domain/entities/tooth_status.h"
#include "domain/use_cases/chart/tooth_chart.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace orvik {

namespace {

constexpr int kSitesPerTooth = 6;

} // namespace

PerioToothPresence perioPresenceOf(const QList<ClinicalRecord> &toothRecords, int toothNumber)
{
    const WholeToothState state = ToothChart::wholeTooth(toothRecords, toothNumber);
    for (const WholeToothLayer &layer : state.layers)
        if (layer.record.conditionCode == QLatin1String("IMPLANT") && ToothStatus::isEstablished(layer.record.status))
            return PerioToothPresence::implant;
    return state.loss ? PerioToothPresence::absent : PerioToothPresence::natural;
}

QMap<int, PerioToothPresence> perioPresenceByTooth(const QList<ClinicalRecord> &records)
{
    QList<int> teeth;
    QHash<int, QList<ClinicalRecord>> byTooth;
    for (const ClinicalRecord &r : records) {
        if (!byTooth.contains(r.toothNumber))
            teeth.append(r.toothNumber);
        byTooth[r.toothNumber].append(r);
    }
    QMap<int, PerioToothPresence> out;
    for (const int tooth : teeth) {
        const PerioToothPresence presence = perioPresenceOf(byTooth.value(tooth), tooth);
        if (presence != PerioToothPresence::natural)
            out.insert(tooth, presence);
    }
    return out;
}

QList<FurcationEntrance> furcationEntrances(int toothNumber)
{
    const int position = toothNumber % 10;
    const int quadrant = toothNumber / 10;
    const bool upper = quadrant == 1 || quadrant == 2 || quadrant == 5 || quadrant == 6;
    const bool primary = quadrant > 4;
    const bool molar = primary ? (position == 4 || position == 5) : (position >= 6 && position <= 8);
    if (molar) {
        if (upper)
            return {FurcationEntrance::buccal, FurcationEntrance::mesiopalatal, FurcationEntrance::distopalatal};
        return {FurcationEntrance::buccal, FurcationEntrance::lingual};
    }
    if (toothNumber == 14 || toothNumber == 24)
        return {FurcationEntrance::mesial, FurcationEntrance::distal};
    return {};
}

bool furcationApplies(int toothNumber, PerioToothPresence presence)
{
    return presence == PerioToothPresence::natural && !furcationEntrances(toothNumber).isEmpty();
}

std::optional<PerioToothChange> comparePerioTooth(const PerioMeasurement &current, const PerioMeasurement &earlier)
{
    const QList<int> now = current.clinicalAttachment();
    const QList<int> before = earlier.clinicalAttachment();
    std::optional<int> worst;
    std::optional<int> best;
    for (int site = 0; site < kSitesPerTooth; ++site) {
        if (!current.isProbed(site) || !earlier.isProbed(site) || site >= now.size() || site >= before.size())
            continue;
        const int change = now[site] - before[site];
        worst = std::max(worst.value_or(change), change);
        best = std::min(best.value_or(change), change);
    }
    if (!worst)
        return std::nullopt;
    if (*worst >= 2)
        return PerioToothChange{PerioTrend::worse, *worst};
    if (*best <= -2)
        return PerioToothChange{PerioTrend::better, -*best};
    return PerioToothChange{PerioTrend::unchanged, std::max(std::abs(*worst), std::abs(*best))};
}

} // namespace orvik
