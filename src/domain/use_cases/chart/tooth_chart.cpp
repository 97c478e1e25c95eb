#include "domain/use_cases/chart/tooth_chart.h"

#include "core/dental/dental_constants.h"
#include "domain/entities/tooth_status.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace orvik {

namespace {

// A later effective date wins; at the same instant the greater id.
bool newer(const ClinicalRecord &a, const ClinicalRecord &b)
{
    const QDateTime da = ToothChart::effectiveDate(a);
    const QDateTime db = ToothChart::effectiveDate(b);
    if (da != db)
        return da > db;
    return a.id > b.id;
}

// Which of two established records on one surface is current: the later, then the further along,
// then the greater id.
bool beats(const ClinicalRecord &a, const ClinicalRecord &b)
{
    const QDateTime da = ToothChart::effectiveDate(a);
    const QDateTime db = ToothChart::effectiveDate(b);
    if (da != db)
        return da > db;
    const int ra = ToothStatus::establishedPriority(a.status);
    const int rb = ToothStatus::establishedPriority(b.status);
    if (ra != rb)
        return ra > rb;
    return a.id > b.id;
}

bool olderFirst(const ClinicalRecord &a, const ClinicalRecord &b)
{
    return newer(b, a);
}

bool isPlanned(const ClinicalRecord &r)
{
    return ToothStatus::normalize(r.status) == ToothStatus::planned;
}

WholeToothLayerKind layerKindOf(const QString &code)
{
    if (code == QLatin1String("RCT"))
        return WholeToothLayerKind::endo;
    if (code == QLatin1String("CROWN") || code == QLatin1String("VENEER") || code == QLatin1String("BRIDGE")
        || code == QLatin1String("IMPLANT"))
        return WholeToothLayerKind::restoration;
    if (code == QLatin1String("EXTRACT"))
        return WholeToothLayerKind::extraction;
    if (code == QLatin1String("PERIAPICAL") || code == QLatin1String("BONE_LOSS"))
        return WholeToothLayerKind::pathology;
    return WholeToothLayerKind::other;
}

QList<QDate> newestFirst(const QList<QDateTime> &moments)
{
    QSet<QDate> seen;
    QList<QDate> days;
    for (const QDateTime &m : moments) {
        const QDate day = m.toLocalTime().date();
        if (!seen.contains(day)) {
            seen.insert(day);
            days.append(day);
        }
    }
    std::sort(days.begin(), days.end(), std::greater<QDate>());
    return days;
}

} // namespace

void ResolvedChart::insert(const QString &key, ResolvedSurface surface)
{
    if (const auto it = index_.constFind(key); it != index_.constEnd()) {
        entries_[*it].second = std::move(surface);
        return;
    }
    index_.insert(key, entries_.size());
    entries_.append({key, std::move(surface)});
}

const ResolvedSurface *ResolvedChart::find(const QString &key) const
{
    const auto it = index_.constFind(key);
    return it == index_.constEnd() ? nullptr : &entries_[*it].second;
}

QStringList ResolvedChart::keys() const
{
    QStringList keys;
    for (const auto &entry : entries_)
        keys.append(entry.first);
    return keys;
}

bool WholeToothState::showsGap() const
{
    if (!loss)
        return false;
    if (!replacement)
        return true;
    return ToothStatus::normalize(replacement->status) == ToothStatus::planned;
}

QString ToothChart::surfaceKey(int tooth, const QString &surfaceId)
{
    return QString::number(tooth) + QLatin1Char('/') + surfaceId;
}

QDateTime ToothChart::effectiveDate(const ClinicalRecord &record)
{
    return record.establishedAt.value_or(record.dateRecorded);
}

ResolvedChart ToothChart::resolve(const QList<ClinicalRecord> &records)
{
    // keys in the order first seen, per map
    QList<std::pair<QString, ClinicalRecord>> established;
    QList<std::pair<QString, ClinicalRecord>> planned;
    QHash<QString, qsizetype> establishedAt;
    QHash<QString, qsizetype> plannedAt;
    for (const ClinicalRecord &r : records) {
        const QString key = surfaceKey(r.toothNumber, r.surfaceId);
        const QString status = ToothStatus::normalize(r.status);
        if (status == ToothStatus::planned) {
            if (const auto it = plannedAt.constFind(key); it == plannedAt.constEnd()) {
                plannedAt.insert(key, planned.size());
                planned.append({key, r});
            } else if (newer(r, planned[*it].second)) {
                planned[*it].second = r;
            }
        } else if (ToothStatus::isEstablished(status)) {
            if (const auto it = establishedAt.constFind(key); it == establishedAt.constEnd()) {
                establishedAt.insert(key, established.size());
                established.append({key, r});
            } else if (beats(r, established[*it].second)) {
                established[*it].second = r;
            }
        }
    }
    ResolvedChart chart;
    for (const auto &[key, record] : established) {
        ResolvedSurface surface{record, std::nullopt};
        if (const auto it = plannedAt.constFind(key); it != plannedAt.constEnd())
            surface.planned = planned[*it].second;
        chart.insert(key, surface);
    }
    for (const auto &[key, record] : planned)
        if (!establishedAt.contains(key))
            chart.insert(key, ResolvedSurface{std::nullopt, record});
    return chart;
}

WholeToothState ToothChart::wholeTooth(const QList<ClinicalRecord> &records, int toothNumber)
{
    QList<ClinicalRecord> tooth;
    for (const ClinicalRecord &r : records)
        if (r.toothNumber == toothNumber && isWholeToothRecord(r))
            tooth.append(r);
    std::stable_sort(tooth.begin(), tooth.end(), olderFirst);

    WholeToothState state;
    for (const ClinicalRecord &r : tooth)
        if (isLossRecord(r))
            state.loss = r;

    // per condition, the newest planned and the newest other record, oldest first
    QStringList codes;
    QHash<QString, ClinicalRecord> newestPlanned;
    QHash<QString, ClinicalRecord> newestOther;
    for (const ClinicalRecord &r : tooth) {
        if (!codes.contains(r.conditionCode))
            codes.append(r.conditionCode);
        (isPlanned(r) ? newestPlanned : newestOther).insert(r.conditionCode, r);
    }
    for (const QString &code : codes) {
        QList<ClinicalRecord> picked;
        if (newestPlanned.contains(code))
            picked.append(newestPlanned.value(code));
        if (newestOther.contains(code))
            picked.append(newestOther.value(code));
        std::stable_sort(picked.begin(), picked.end(), olderFirst);
        for (const ClinicalRecord &r : picked) {
            if (isLossRecord(r))
                continue;
            // what stood on a tooth before it was lost is not drawn; only a planned replacement is
            if (state.loss && effectiveDate(r) < effectiveDate(*state.loss)
                && !(isPlanned(r) && isReplacement(r.conditionCode)))
                continue;
            state.layers.append({r, layerKindOf(r.conditionCode)});
        }
    }
    std::stable_sort(state.layers.begin(), state.layers.end(), [](const WholeToothLayer &a, const WholeToothLayer &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return olderFirst(a.record, b.record);
    });

    if (state.loss) {
        for (const WholeToothLayer &layer : state.layers) {
            if (!isReplacement(layer.record.conditionCode))
                continue;
            if (!state.replacement || (isPlanned(*state.replacement) && !isPlanned(layer.record)))
                state.replacement = layer.record;
        }
    }
    return state;
}

bool ToothChart::isWholeToothRecord(const ClinicalRecord &record)
{
    const auto def = DentalConstants::conditionByCode(record.conditionCode);
    return (def && def->isWholeTooth) || record.surfaceId == DentalConstants::surfaceWhole;
}

bool ToothChart::isReplacement(const QString &conditionCode)
{
    return conditionCode == QLatin1String("IMPLANT") || conditionCode == QLatin1String("BRIDGE");
}

bool ToothChart::isLossRecord(const ClinicalRecord &record)
{
    if (record.conditionCode == QLatin1String("MISSING"))
        return ToothStatus::isEstablished(record.status);
    return record.conditionCode == QLatin1String("EXTRACT")
        && ToothStatus::normalize(record.status) == ToothStatus::completed;
}

QList<ClinicalRecord> ToothChart::recordsAsOf(const QList<ClinicalRecord> &records, const QDateTime &moment)
{
    QList<ClinicalRecord> out;
    for (const ClinicalRecord &r : records)
        if (r.dateRecorded <= moment)
            out.append(r);
    return out;
}

QList<ClinicalRecord> ToothChart::historyAsOf(const QList<ChartedRecord> &history, const QDateTime &moment)
{
    QList<ClinicalRecord> out;
    for (const ChartedRecord &c : history)
        if (c.record.dateRecorded <= moment && (!c.removedAt || *c.removedAt > moment))
            out.append(c.record);
    return out;
}

QList<QDate> ToothChart::chartedDays(const QList<ClinicalRecord> &records)
{
    QList<QDateTime> moments;
    for (const ClinicalRecord &r : records)
        moments.append(r.dateRecorded);
    return newestFirst(moments);
}

QList<QDate> ToothChart::historyDays(const QList<ChartedRecord> &history)
{
    QList<QDateTime> moments;
    for (const ChartedRecord &c : history) {
        moments.append(c.record.dateRecorded);
        if (c.removedAt)
            moments.append(*c.removedAt);
    }
    return newestFirst(moments);
}

} // namespace orvik
