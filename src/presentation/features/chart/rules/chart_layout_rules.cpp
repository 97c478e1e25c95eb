#include "presentation/features/chart/rules/chart_layout_rules.h"

#include "core/utils/digits.h"
#include "domain/entities/tooth_status.h"
#include "presentation/features/chart/rules/tooth_drawing.h"

#include <algorithm>

namespace orvik {

namespace {

constexpr double readableToothWidth = 44;
constexpr double maxOverInitial = 2.5;
constexpr double readableStepUp = 1.6;
constexpr double epsilon = 0.001;

QList<int> quadrantRun(int quadrant, int count, bool towardMidline)
{
    QList<int> teeth;
    for (int i = 0; i < count; ++i) {
        const int position = towardMidline ? count - i : i + 1;
        teeth << quadrant * 10 + position;
    }
    return teeth;
}

} // namespace

QList<int> upperArchTeeth(bool child)
{
    const int count = child ? 5 : 8;
    return quadrantRun(child ? 5 : 1, count, true) + quadrantRun(child ? 6 : 2, count, false);
}

QList<int> lowerArchTeeth(bool child)
{
    const int count = child ? 5 : 8;
    return quadrantRun(child ? 8 : 4, count, true) + quadrantRun(child ? 7 : 3, count, false);
}

double archNaturalWidth(const QList<int> &teeth)
{
    double width = 0;
    for (int tooth : teeth)
        width += toothBoxWidth(tooth) + 2 * toothLayout::sidePadding;
    if (!teeth.isEmpty())
        width += toothLayout::midlineWidth + 2 * toothLayout::midlineGap;
    return width;
}

double narrowestToothWidth(const QList<int> &teeth)
{
    double narrowest = 0;
    for (int tooth : teeth) {
        const double width = toothBoxWidth(tooth);
        if (narrowest == 0 || width < narrowest)
            narrowest = width;
    }
    return narrowest;
}

double ChartZoom::fitScale() const
{
    if (availableWidth > 0 && naturalWidth > 0)
        return availableWidth / naturalWidth;
    return 1;
}

double ChartZoom::readableScale() const
{
    return narrowestTooth > 0 ? readableToothWidth / narrowestTooth : 1;
}

double ChartZoom::initial() const
{
    return std::max(fitScale(), readableScale());
}

double ChartZoom::max() const
{
    return initial() * maxOverInitial;
}

double ChartZoom::clamp(double scale) const
{
    const double low = fitScale();
    const double high = max();
    if (high < low)
        return low;
    return std::clamp(scale, low, high);
}

bool ChartZoom::isZoomed(double scale) const
{
    return scale > fitScale() + epsilon;
}

bool ChartZoom::canZoomIn(double scale) const
{
    return scale < max() - epsilon;
}

double ChartZoom::stepIn(double scale) const
{
    for (double step : {readableScale(), readableStepUp * readableScale(), max()})
        if (step > scale + epsilon)
            return clamp(step);
    return max();
}

QString surfaceForCondition(const ToothConditionDef &condition, const QString &surface)
{
    if (condition.isWholeTooth)
        return DentalConstants::surfaceWhole;
    if (surface == DentalConstants::surfaceWhole)
        return DentalConstants::surfaceOcclusal;
    return surface;
}

QString chartToothText(int tooth, ToothNumberingSystem numbering, bool persian)
{
    return toothLabel(tooth, numbering, persian);
}

QList<ClinicalRecord> findingsListOrder(QList<ClinicalRecord> records)
{
    std::stable_sort(records.begin(), records.end(), [](const ClinicalRecord &a, const ClinicalRecord &b) {
        if (a.toothNumber != b.toothNumber)
            return a.toothNumber < b.toothNumber;
        return a.dateRecorded > b.dateRecorded;
    });
    return records;
}

FindingsGroups findingsGroups(const QList<ClinicalRecord> &records)
{
    FindingsGroups groups;
    for (const ClinicalRecord &record : findingsListOrder(records)) {
        const QString status = ToothStatus::normalize(record.status);
        if (status == ToothStatus::planned || status == ToothStatus::referred)
            groups.toDo << record;
        else
            groups.onChart << record;
    }
    return groups;
}

} // namespace orvik
