#include "domain/entities/perio.h"

#include <algorithm>

namespace orvik {

bool PerioMeasurement::hasEntry() const
{
    const auto positive = [](int v) { return v > 0; };
    const auto nonZero = [](int v) { return v != 0; };
    return std::any_of(probingDepths.begin(), probingDepths.end(), positive)
        || std::any_of(recessionSites.begin(), recessionSites.end(), nonZero) || bleedingCount() > 0
        || suppurationCount() > 0 || mobility.value_or(0) >= 1 || furcation.value_or(0) >= 1;
}

bool PerioMeasurement::isProbed(int site) const
{
    return site >= 0 && site < probingDepths.size() && probingDepths[site] > 0;
}

QList<int> PerioMeasurement::clinicalAttachment() const
{
    QList<int> out;
    out.reserve(probingDepths.size());
    for (qsizetype i = 0; i < probingDepths.size(); ++i)
        out.append(std::max(0, probingDepths[i] + recessionSites.value(i, 0)));
    return out;
}

int PerioMeasurement::maxCal() const
{
    const QList<int> cal = clinicalAttachment();
    return cal.isEmpty() ? 0 : *std::max_element(cal.begin(), cal.end());
}

int PerioMeasurement::maxDepth() const
{
    return probingDepths.isEmpty() ? 0 : *std::max_element(probingDepths.begin(), probingDepths.end());
}

int PerioMeasurement::bleedingCount() const
{
    return static_cast<int>(std::count(bleedingSites.begin(), bleedingSites.end(), true));
}

int PerioMeasurement::suppurationCount() const
{
    return static_cast<int>(std::count(suppurationSites.begin(), suppurationSites.end(), true));
}

bool PerioMeasurement::sameValuesAs(const PerioMeasurement &o) const
{
    return toothNumber == o.toothNumber && probingDepths == o.probingDepths && recessionSites == o.recessionSites
        && bleedingSites == o.bleedingSites && suppurationSites == o.suppurationSites && mobility == o.mobility
        && furcation == o.furcation;
}

} // namespace orvik
