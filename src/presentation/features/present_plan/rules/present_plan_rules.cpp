#include "presentation/features/present_plan/rules/present_plan_rules.h"

#include "l10n/app_localizations.h"
#include "l10n/areas/chart_texts.h"
#include "l10n/dental_labels.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

constexpr double kCardGap = 8;
constexpr double kCardMax = 264;
constexpr double kLeadMax = 40;
constexpr int kSwitchRow = 600;
constexpr int kShareAcross = 1600;

std::optional<QString> workPhrase(const ChartTexts &t, const QString &code)
{
    using Phrase = QString (ChartTexts::*)() const;
    static const std::pair<const char *, Phrase> phrases[] = {
        {"COMPOSITE", &ChartTexts::presentWorkComposite}, {"AMALGAM", &ChartTexts::presentWorkAmalgam},
        {"SEALANT", &ChartTexts::presentWorkSealant},     {"CROWN", &ChartTexts::presentWorkCrown},
        {"VENEER", &ChartTexts::presentWorkVeneer},       {"RCT", &ChartTexts::presentWorkRct},
        {"IMPLANT", &ChartTexts::presentWorkImplant},     {"BRIDGE", &ChartTexts::presentWorkBridge},
        {"EXTRACT", &ChartTexts::presentWorkExtract},     {"CARIES", &ChartTexts::presentWorkCaries},
        {"FRACTURE", &ChartTexts::presentWorkFracture},   {"PERIAPICAL", &ChartTexts::presentWorkPeriapical},
        {"BONE_LOSS", &ChartTexts::presentWorkBoneLoss},
    };
    for (const auto &[name, phrase] : phrases)
        if (code == QLatin1String(name))
            return (t.*phrase)();
    return std::nullopt;
}

} // namespace

QString plainSurfaceName(const ChartTexts &t, const QString &surface, int tooth)
{
    const int position = tooth % 10;
    const int quadrant = tooth / 10;
    const bool front = position >= 1 && position <= 3;
    const bool upper = quadrant == 1 || quadrant == 2 || quadrant == 5 || quadrant == 6;
    if (surface == QLatin1String("M"))
        return t.presentSurfaceMesial();
    if (surface == QLatin1String("D"))
        return t.presentSurfaceDistal();
    if (surface == QLatin1String("O"))
        return front ? t.presentSurfaceIncisal() : t.presentSurfaceOcclusal();
    if (surface == QLatin1String("B"))
        return front ? t.presentSurfaceLip() : t.presentSurfaceCheek();
    if (surface == QLatin1String("L"))
        return upper ? t.presentSurfacePalate() : t.presentSurfaceTongue();
    return surface;
}

QString planCardText(const ChartTexts &t, const AppLocalizations &l10n, const PlanCard &card)
{
    const QString work = workPhrase(t, card.conditionCode).value_or(conditionLabel(l10n, card.conditionCode));
    if (card.surfaces.isEmpty())
        return work;
    QStringList names;
    for (const QString &surface : card.surfaces)
        names << plainSurfaceName(t, surface, card.tooth);
    return t.presentOnSurfaces(work, names.join(t.presentSurfaceJoin()));
}

int wrapCardIndex(int index, int count)
{
    if (count <= 0)
        return -1;
    return ((index % count) + count) % count;
}

double planCardWidth(double available) { return std::clamp(available - kCardGap, 0.0, kCardMax); }

double planStripScrollTarget(int index, double cardWidth, double viewport, double maxScroll)
{
    const double lead = std::clamp(viewport - (cardWidth + kCardGap), 0.0, kLeadMax);
    return std::clamp(index * (cardWidth + kCardGap) - lead, 0.0, std::max(0.0, maxScroll));
}

bool planSwitchInHeaderRow(int headerWidth) { return headerWidth >= kSwitchRow; }

QString planShareFileName(bool after)
{
    return after ? QStringLiteral("treatment-plan-after.png") : QStringLiteral("treatment-plan.png");
}

QSize planShareSize(QSizeF view)
{
    const double aspect = view.height() == 0 ? 1.0 : view.width() / view.height();
    return QSize(kShareAcross, static_cast<int>(std::lround(kShareAcross / aspect)));
}

} // namespace orvik
