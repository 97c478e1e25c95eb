#include "presentation/features/chart/three_d/chart3d_style.h"

#include "core/dental/dental_constants.h"
#include "domain/use_cases/chart/tooth_chart.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"

#include <QSet>

#include <cmath>
#include <memory>

namespace orvik {

namespace {

constexpr double kProposedTint = 0.38;
constexpr double kFlaggedTint = 0.5;
constexpr double kDimShare = 0.28;
constexpr double kGhostOpacity = 0.5;
constexpr double kHoverAlpha = 0.55;

const QString kPlanned = QStringLiteral("PLANNED");

QColor styleAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

Argb styleArgb(const QColor &color) { return static_cast<Argb>(color.rgba()); }

QColor styleLerp(const QColor &from, const QColor &to, double t)
{
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  mix(from.alpha(), to.alpha()));
}

constexpr MeshRegion kCrownRegions[] = {MeshRegion::mesial, MeshRegion::distal, MeshRegion::occlusal,
                                        MeshRegion::buccal, MeshRegion::lingual};

// The working look of one tooth while its records are applied.
class ToothLook {
public:
    ToothLook(const Chart3DPalette &palette, bool dimmed) : palette_(palette), dimmed_(dimmed)
    {
        colors_.fill(palette.enamel);
        colors_[static_cast<int>(MeshRegion::root)] = palette.root;
    }

    void apply(int tooth, const QList<ClinicalRecord> &records)
    {
        const ToothPaintPlan plan = ToothPaintPlan::of(tooth, records);
        const WholeToothState whole = ToothChart::wholeTooth(records, tooth);

        for (MeshRegion region : kCrownRegions) {
            const QString code = *surfaceId(region);
            const SurfacePaint paint = plan.surface(code);
            paintRegion(region, paint.fill, paint.proposed, paint.flagged);
        }
        for (auto ring = plan.rings.crbegin(); ring != plan.rings.crend(); ++ring)
            paintCrown(std::nullopt, *ring, std::nullopt);
        if (plan.cross) {
            if (plan.cross->look == FindingLook::striped) {
                paintCrown(std::nullopt, std::nullopt, plan.cross->color);
            } else if (plan.cross->look == FindingLook::filled) {
                QString status = QStringLiteral("EXISTING");
                for (const WholeToothLayer &layer : whole.layers) {
                    if (layer.kind == WholeToothLayerKind::extraction)
                        status = layer.record.status;
                }
                paintCrown(styleAlpha(plan.cross->color, establishedAlpha(status)), std::nullopt, std::nullopt);
            }
        }
        for (const ToothMarker &marker : plan.markers) {
            markers_.append(ChartMarker::of(marker.color, marker.look));
            if (marker.conditionCode == QLatin1String("RCT")) {
                if (marker.look == FindingLook::filled) {
                    canal_ = marker.color;
                    dashedCanal_ = false;
                } else if (!canal_) {
                    canal_ = marker.color;
                    dashedCanal_ = true;
                }
            }
        }
        if (plan.cross)
            markers_.append(ChartMarker::of(plan.cross->color, plan.cross->look));

        QList<QRgb> flaggedSeen;
        for (const QString &code : {DentalConstants::surfaceMesial, DentalConstants::surfaceDistal,
                                    DentalConstants::surfaceOcclusal, DentalConstants::surfaceBuccal,
                                    DentalConstants::surfaceLingual}) {
            const std::optional<QColor> flagged = plan.surface(code).flagged;
            if (!flagged || flaggedSeen.contains(flagged->rgba()))
                continue;
            flaggedSeen.append(flagged->rgba());
            markers_.append(ChartMarker{*flagged, false, true, false});
        }

        for (const WholeToothLayer &layer : whole.layers) {
            if (layer.record.conditionCode == QLatin1String("IMPLANT"))
                implant_ = palette_.implant;
        }
        if (whole.loss)
            socket_ = true;
        if (plan.gone) {
            const bool charted = !plan.surfaces.isEmpty() || !plan.rings.isEmpty() || !plan.markers.isEmpty();
            if (whole.replacement || charted)
                opacity_ = kGhostOpacity;
            else
                visible_ = false;
        }
    }

    void addMarker(const ChartMarker &marker) { markers_.append(marker); }
    void setOutline(const QColor &color) { outline_ = color; }
    const QList<ChartMarker> &markers() const { return markers_; }

    ToothStyle build() const
    {
        ToothStyle style;
        for (int i = 0; i < 7; ++i)
            style.colors[i] = styleArgb(dimmed_ ? styleLerp(colors_[i], palette_.dim, kDimShare) : colors_[i]);
        style.opacity = opacity_;
        style.visible = visible_;
        style.socket = socket_;
        style.canalDashed = dashedCanal_;
        if (outline_)
            style.outline = styleArgb(*outline_);
        if (canal_)
            style.canal = styleArgb(*canal_);
        if (implant_)
            style.implant = styleArgb(*implant_);
        return style;
    }

private:
    void paintRegion(MeshRegion region, const std::optional<QColor> &fill, const std::optional<QColor> &proposed,
                     const std::optional<QColor> &flagged)
    {
        QColor &color = colors_[static_cast<int>(region)];
        if (fill)
            color = blendOver(color, *fill);
        if (proposed)
            color = blendOver(color, styleAlpha(*proposed, kProposedTint));
        if (flagged)
            color = blendOver(color, styleAlpha(*flagged, kFlaggedTint));
    }

    void paintCrown(const std::optional<QColor> &fill, const std::optional<QColor> &proposed,
                    const std::optional<QColor> &flagged)
    {
        for (MeshRegion region : kCrownRegions)
            paintRegion(region, fill, proposed, flagged);
    }

    const Chart3DPalette &palette_;
    bool dimmed_ = false;
    std::array<QColor, 7> colors_;
    QList<ChartMarker> markers_;
    double opacity_ = 1;
    bool visible_ = true;
    bool socket_ = false;
    std::optional<QColor> outline_;
    std::optional<QColor> canal_;
    bool dashedCanal_ = false;
    std::optional<QColor> implant_;
};

QColor aiMarkerColor(const QString &condition)
{
    if (const std::optional<QColor> clinic = ToothStatusVisuals::overrideColor(kPlanned))
        return *clinic;
    if (const std::optional<ToothConditionDef> def = DentalConstants::conditionByCode(condition))
        return QColor::fromRgba(def->color);
    return ToothStatusVisuals::color(kPlanned);
}

} // namespace

QColor blendOver(const QColor &under, const QColor &over)
{
    const double sa = over.alphaF();
    const double da = under.alphaF();
    const double outA = sa + da * (1 - sa);
    if (outA <= 0)
        return QColor(0, 0, 0, 0);
    const auto channel = [&](int s, int d) {
        return static_cast<int>(std::lround((s * sa + d * da * (1 - sa)) / outA));
    };
    return QColor(channel(over.red(), under.red()), channel(over.green(), under.green()),
                  channel(over.blue(), under.blue()), static_cast<int>(std::lround(outA * 255)));
}

Chart3DPalette Chart3DPalette::light()
{
    return {QColor::fromRgba(0xFFF4EFE6), QColor::fromRgba(0xFFE6DACB), QColor::fromRgba(0xFFE29C98),
            QColor::fromRgba(0xFF2F6FED), QColor::fromRgba(0x992F6FED), QColor::fromRgba(0xFFB9B4AC),
            QColor::fromRgba(0xFFB9C1CB), QColor::fromRgba(0xFF151A22), QColor::fromRgba(0xA6F2F5F9)};
}

Chart3DPalette Chart3DPalette::dark()
{
    return {QColor::fromRgba(0xFFE8E2D8), QColor::fromRgba(0xFFD6CBBC), QColor::fromRgba(0xFFC98784),
            QColor::fromRgba(0xFF7FA6FF), QColor::fromRgba(0x997FA6FF), QColor::fromRgba(0xFF8E8880),
            QColor::fromRgba(0xFFB9C1CB), QColor::fromRgba(0xFF151A22), QColor::fromRgba(0xA6F2F5F9)};
}

Chart3DPalette Chart3DPalette::of(bool darkTheme, const std::optional<QColor> &brand)
{
    Chart3DPalette palette = darkTheme ? dark() : light();
    if (brand) {
        palette.selection = *brand;
        palette.hover = styleAlpha(*brand, kHoverAlpha);
    }
    return palette;
}

ChartMarker ChartMarker::of(const QColor &color, FindingLook look)
{
    return ChartMarker{color, look == FindingLook::outlined, look == FindingLook::striped, false};
}

QString ChartMarker::toString() const
{
    QString text = QStringLiteral("ChartMarker(") + color.name(QColor::HexArgb);
    if (proposed)
        text += QStringLiteral(", proposed");
    if (flagged)
        text += QStringLiteral(", flagged");
    if (ai)
        text += QStringLiteral(", ai");
    return text + QLatin1Char(')');
}

Chart3DStyle chart3DStyle(const Chart3DPalette &palette, const std::optional<PerioByTooth> &perio,
                          const QList<ClinicalRecord> &records, std::optional<int> selectedTooth,
                          std::optional<int> hovered, const std::optional<AiFindingsByTooth> &aiFindings)
{
    QList<int> order;
    QHash<int, QList<ClinicalRecord>> byTooth;
    for (const ClinicalRecord &record : records) {
        if (!byTooth.contains(record.toothNumber))
            order.append(record.toothNumber);
        byTooth[record.toothNumber].append(record);
    }
    const auto addTooth = [&order](int tooth) {
        if (!order.contains(tooth))
            order.append(tooth);
    };
    if (selectedTooth)
        addTooth(*selectedTooth);
    if (hovered)
        addTooth(*hovered);
    if (aiFindings) {
        for (auto it = aiFindings->cbegin(); it != aiFindings->cend(); ++it)
            addTooth(it.key());
    }

    auto styles = std::make_shared<QHash<int, ToothStyle>>();
    Chart3DStyle result;
    for (int tooth : order) {
        const QList<ClinicalRecord> toothRecords = byTooth.value(tooth);
        ToothLook look(palette, selectedTooth && *selectedTooth != tooth);
        look.apply(tooth, toothRecords);
        if (aiFindings && aiFindings->contains(tooth)) {
            QSet<QString> charted;
            for (const ClinicalRecord &record : toothRecords)
                charted.insert(record.conditionCode);
            for (const AiFinding &finding : aiFindings->value(tooth)) {
                if (charted.contains(finding.condition))
                    continue;
                charted.insert(finding.condition);
                look.addMarker(ChartMarker{aiMarkerColor(finding.condition), true, false, true});
            }
        }
        if (selectedTooth == tooth)
            look.setOutline(palette.selection);
        else if (hovered == tooth)
            look.setOutline(palette.hover);
        styles->insert(tooth, look.build());
        if (!look.markers().isEmpty())
            result.markers.insert(tooth, look.markers());
    }
    ToothLook plain(palette, selectedTooth.has_value());
    plain.apply(0, {});
    const ToothStyle fallback = plain.build();

    result.scene.toothStyle = [styles, fallback](int tooth) { return styles->value(tooth, fallback); };
    result.scene.gum = GumStyle{styleArgb(palette.gum), 1.0};
    if (perio) {
        auto data = std::make_shared<const PerioByTooth>(*perio);
        result.scene.perio = [data](int tooth) -> std::optional<PerioToothData> {
            const auto it = data->constFind(tooth);
            if (it == data->cend())
                return std::nullopt;
            return *it;
        };
    }
    return result;
}

PerioByTooth perioDataByTooth(const QList<PerioMeasurement> &measurements)
{
    PerioByTooth byTooth;
    for (const PerioMeasurement &row : measurements) {
        if (!row.hasEntry())
            continue;
        byTooth.insert(row.toothNumber, PerioToothData{row.probingDepths, row.bleedingSites, row.suppurationSites,
                                                       row.recessionSites, row.mobility});
    }
    return byTooth;
}

} // namespace orvik
