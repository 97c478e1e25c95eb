#include "presentation/features/chart/rules/tooth_paint_plan.h"

#include "core/dental/dental_constants.h"
#include "domain/entities/tooth_status.h"
#include "domain/use_cases/chart/tooth_chart.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace orvik {

namespace {
const std::array<QString, 5> kSurfaces{QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("O"),
                                       QStringLiteral("B"), QStringLiteral("L")};

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

// One slot of a surface: the record it shows and the colour it is painted in.
struct Slot {
    ClinicalRecord record;
    QColor colour;
};
using OptSlot = std::optional<Slot>;

struct SurfaceSlots {
    OptSlot fill;
    OptSlot proposed;
    OptSlot flagged;
};

bool laterThan(const ClinicalRecord &a, const ClinicalRecord &b)
{
    return ToothChart::effectiveDate(a) > ToothChart::effectiveDate(b);
}

// A whole-tooth layer takes a slot unless the slot shows something charted after it; a tie goes to the layer.
void takeSlot(OptSlot &slot, const ClinicalRecord &r, const QColor &colour)
{
    if (slot && laterThan(slot->record, r))
        return;
    slot = Slot{r, colour};
}

bool sameRecord(const ClinicalRecord &a, const ClinicalRecord &b)
{
    return a.id == b.id && a.patientId == b.patientId && a.toothNumber == b.toothNumber && a.surfaceId == b.surfaceId
        && a.conditionCode == b.conditionCode && a.status == b.status && a.dateRecorded == b.dateRecorded
        && a.notes == b.notes && a.createdBy == b.createdBy && a.establishedAt == b.establishedAt;
}
} // namespace

FindingLook findingLook(const QString &status)
{
    const QString s = ToothStatus::normalize(status);
    if (s == ToothStatus::planned)
        return FindingLook::outlined;
    if (s == ToothStatus::watch || s == ToothStatus::referred)
        return FindingLook::striped;
    return FindingLook::filled;
}

double establishedAlpha(const QString &status)
{
    const QString s = ToothStatus::normalize(status);
    if (s == ToothStatus::completed)
        return 1.0;
    if (s == ToothStatus::inProgress)
        return 0.85;
    return 0.7;
}

QColor conditionColor(const QString &conditionCode, const QString &status)
{
    if (const auto clinic = ToothStatusVisuals::overrideColor(status))
        return *clinic;
    if (const auto condition = DentalConstants::conditionByCode(conditionCode))
        return QColor::fromRgba(condition->color);
    return ToothStatusVisuals::color(status);
}

std::optional<QColor> SurfacePaint::proposedWash() const
{
    if (!proposed)
        return std::nullopt;
    return withOpacity(*proposed, 0.22);
}

size_t qHash(const ToothMarker &marker, size_t seed)
{
    return qHashMulti(seed, marker.conditionCode, marker.color.rgba(), static_cast<int>(marker.look));
}

ToothPaintPlan ToothPaintPlan::of(int tooth, const QList<ClinicalRecord> &records)
{
    ToothPaintPlan plan;
    const WholeToothState whole = ToothChart::wholeTooth(records, tooth);
    plan.gone = whole.showsGap();

    QList<ClinicalRecord> surfaceRecords;
    for (const ClinicalRecord &r : records) {
        if (r.toothNumber != tooth || ToothChart::isWholeToothRecord(r))
            continue;
        // work charted before the tooth was lost no longer shows
        if (whole.loss && ToothChart::effectiveDate(r) < ToothChart::effectiveDate(*whole.loss))
            continue;
        surfaceRecords << r;
    }
    const ResolvedChart resolved = ToothChart::resolve(surfaceRecords);

    std::array<SurfaceSlots, 5> paintSlots;
    for (size_t i = 0; i < kSurfaces.size(); ++i) {
        const QString &code = kSurfaces[i];
        SurfaceSlots &s = paintSlots[i];
        if (const ResolvedSurface *r = resolved.find(ToothChart::surfaceKey(tooth, code))) {
            if (r->established)
                s.fill = Slot{*r->established, withOpacity(conditionColor(r->established->conditionCode,
                                                                          r->established->status),
                                                           establishedAlpha(r->established->status))};
            if (r->planned)
                s.proposed = Slot{*r->planned, conditionColor(r->planned->conditionCode, r->planned->status)};
        }
        std::optional<ClinicalRecord> flagged;
        for (const ClinicalRecord &r : surfaceRecords) {
            if (r.surfaceId != code)
                continue;
            const QString status = ToothStatus::normalize(r.status);
            if (status != ToothStatus::watch && status != ToothStatus::referred)
                continue;
            if (!flagged || !laterThan(*flagged, r))
                flagged = r;
        }
        if (flagged && (!s.fill || laterThan(*flagged, s.fill->record)))
            s.flagged = Slot{*flagged, conditionColor(flagged->conditionCode, flagged->status)};
    }

    struct RingEntry {
        QDateTime recorded;
        QColor colour;
    };
    QList<RingEntry> rings;
    QList<ClinicalRecord> layerRecords;
    for (const WholeToothLayer &layer : whole.layers) {
        const ClinicalRecord &r = layer.record;
        const QColor c = conditionColor(r.conditionCode, r.status);
        const FindingLook look = findingLook(r.status);
        switch (layer.kind) {
        case WholeToothLayerKind::restoration: {
            const bool ringed = r.conditionCode == QLatin1String("CROWN") || r.conditionCode == QLatin1String("BRIDGE")
                || r.conditionCode == QLatin1String("IMPLANT");
            if (ringed && look == FindingLook::outlined) {
                rings << RingEntry{r.dateRecorded, c};
                break;
            }
            const bool veneer = r.conditionCode == QLatin1String("VENEER");
            for (size_t i = 0; i < kSurfaces.size(); ++i) {
                if (veneer && kSurfaces[i] != QLatin1String("B"))
                    continue;
                SurfaceSlots &s = paintSlots[i];
                switch (look) {
                case FindingLook::striped: takeSlot(s.flagged, r, c); break;
                case FindingLook::outlined: takeSlot(s.proposed, r, c); break;
                case FindingLook::filled: {
                    takeSlot(s.fill, r, withOpacity(c, establishedAlpha(r.status)));
                    // an established restoration hides the surface findings charted before it
                    auto hidden = [&r](const OptSlot &slot) {
                        return slot && !ToothChart::isWholeToothRecord(slot->record) && !laterThan(slot->record, r);
                    };
                    if (hidden(s.proposed))
                        s.proposed.reset();
                    if (hidden(s.flagged))
                        s.flagged.reset();
                    break;
                }
                }
            }
            break;
        }
        case WholeToothLayerKind::extraction:
            if (plan.gone)
                continue;
            plan.cross = ToothCross{c, look};
            if (look == FindingLook::outlined)
                rings << RingEntry{r.dateRecorded, c};
            break;
        case WholeToothLayerKind::endo:
        case WholeToothLayerKind::pathology:
        case WholeToothLayerKind::other: plan.markers << ToothMarker{r.conditionCode, c, look}; break;
        }
        layerRecords << r;
    }

    for (size_t i = 0; i < kSurfaces.size(); ++i) {
        const SurfaceSlots &s = paintSlots[i];
        SurfacePaint paint;
        if (s.fill)
            paint.fill = s.fill->colour;
        if (s.proposed)
            paint.proposed = s.proposed->colour;
        if (s.flagged)
            paint.flagged = s.flagged->colour;
        if (!paint.isEmpty())
            plan.surfaces << std::make_pair(kSurfaces[i], paint);
    }
    for (const SurfaceSlots &s : paintSlots)
        for (const OptSlot *slot : {&s.fill, &s.proposed, &s.flagged})
            if (*slot && !ToothChart::isWholeToothRecord((*slot)->record))
                plan.records << (*slot)->record;
    if (whole.loss)
        plan.records << *whole.loss;
    plan.records << layerRecords;

    std::stable_sort(rings.begin(), rings.end(),
                     [](const RingEntry &a, const RingEntry &b) { return a.recorded > b.recorded; });
    for (qsizetype i = 0; i < rings.size() && i < 2; ++i)
        plan.rings << rings[i].colour;
    if (plan.gone)
        plan.cross.reset();
    return plan;
}

SurfacePaint ToothPaintPlan::surface(const QString &code) const
{
    for (const auto &[surface, paint] : surfaces)
        if (surface == code)
            return paint;
    return SurfacePaint();
}

bool ToothPaintPlan::operator==(const ToothPaintPlan &other) const
{
    if (gone != other.gone || cross != other.cross || surfaces != other.surfaces || rings != other.rings
        || markers != other.markers || records.size() != other.records.size())
        return false;
    for (qsizetype i = 0; i < records.size(); ++i)
        if (!sameRecord(records[i], other.records[i]))
            return false;
    return true;
}

size_t qHash(const ToothPaintPlan &plan, size_t seed)
{
    size_t h = qHashMulti(seed, plan.gone, plan.cross ? plan.cross->color.rgba() : 0u, plan.markers.size());
    for (const auto &[code, paint] : plan.surfaces)
        h = qHashMulti(h, code, paint.fill ? paint.fill->rgba() : 0u, paint.proposed ? paint.proposed->rgba() : 0u,
                       paint.flagged ? paint.flagged->rgba() : 0u);
    for (const QColor &ring : plan.rings)
        h = qHashMulti(h, ring.rgba());
    for (const ToothMarker &marker : plan.markers)
        h = qHash(marker, h);
    for (const ClinicalRecord &r : plan.records)
        h = qHashMulti(h, r.id, r.status);
    return h;
}

QString toothSemanticsLabel(const AppLocalizations &l10n, const QString &label, const QList<ClinicalRecord> &records,
                            int tooth, const std::optional<ToothPaintPlan> &plan)
{
    const QString name = l10n.toothSpokenName(label, toothName(l10n, tooth));
    const ToothPaintPlan shown = plan ? *plan : ToothPaintPlan::of(tooth, records);
    if (shown.records.isEmpty())
        return name;
    QStringList descriptions;
    for (const ClinicalRecord &r : shown.records) {
        QStringList parts{conditionLabel(l10n, r.conditionCode)};
        if (!ToothChart::isWholeToothRecord(r))
            parts << surfaceLabel(l10n, tooth, r.surfaceId);
        parts << ToothStatusVisuals::label(l10n, r.status);
        descriptions << parts.join(l10n.toothSpokenPartSeparator());
    }
    return name + QStringLiteral(". ") + descriptions.join(QStringLiteral(". "));
}

} // namespace orvik
