#include "domain/use_cases/chart/chart_presentation.h"

#include "core/dental/dental_constants.h"
#include "domain/entities/tooth_status.h"
#include "domain/use_cases/chart/procedure_mapping.h"

#include <QHash>

#include <algorithm>

namespace orvik {

namespace {

bool isPendingStatus(const QString &status)
{
    const QString s = ToothStatus::normalize(status);
    return s == ToothStatus::planned || s == ToothStatus::inProgress;
}

bool isReplacementCode(const QString &code)
{
    return code == QLatin1String("IMPLANT") || code == QLatin1String("BRIDGE");
}

// Done work is dated in this order: other work, then extractions, then what replaces an extracted tooth.
int donePhase(const QString &code)
{
    if (code == QLatin1String("EXTRACT"))
        return 1;
    return isReplacementCode(code) ? 2 : 0;
}

} // namespace

bool PlanCard::inProgress() const
{
    return std::any_of(records.begin(), records.end(), [](const ClinicalRecord &r) {
        return ToothStatus::normalize(r.status) == ToothStatus::inProgress;
    });
}

bool ChartPresentation::isPending(const ClinicalRecord &record)
{
    return isPendingStatus(record.status);
}

bool ChartPresentation::isDiagnosis(const QString &conditionCode)
{
    return isDiagnosisCode(conditionCode);
}

std::optional<QString> ChartPresentation::treatedAs(const QString &conditionCode)
{
    const QString procedure = procedureForCondition(conditionCode).code;
    if (procedure == kNoProcedureCode)
        return std::nullopt;
    for (const ToothConditionDef &c : DentalConstants::conditions())
        if (!isProblemCode(c.code) && procedureForCondition(c.code).code == procedure)
            return c.code;
    return std::nullopt;
}

bool ChartPresentation::treats(const ClinicalRecord &treatment, const ClinicalRecord &finding)
{
    if (treatment.toothNumber != finding.toothNumber)
        return false;
    const QString &kind = treatment.conditionCode;
    if (isDiagnosis(kind))
        return false;
    if (kind == QLatin1String("EXTRACT") || kind == QLatin1String("IMPLANT"))
        return true;
    if (!treatedAs(finding.conditionCode))
        return kind == QLatin1String("RCT") && finding.conditionCode == QLatin1String("PERIAPICAL");
    if (kind == QLatin1String("CROWN") || kind == QLatin1String("BRIDGE"))
        return true;
    if (kind == QLatin1String("VENEER"))
        return finding.surfaceId == DentalConstants::surfaceBuccal;
    if (finding.surfaceId != DentalConstants::surfaceWhole && finding.surfaceId == treatment.surfaceId)
        return procedureForCondition(kind).code.startsWith(QLatin1String("D2"));
    return false;
}

const QList<int> &ChartPresentation::readingOrder(bool primary)
{
    static const QList<int> permanent{18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28,
                                      38, 37, 36, 35, 34, 33, 32, 31, 41, 42, 43, 44, 45, 46, 47, 48};
    static const QList<int> primaryTeeth{55, 54, 53, 52, 51, 61, 62, 63, 64, 65,
                                         75, 74, 73, 72, 71, 81, 82, 83, 84, 85};
    return primary ? primaryTeeth : permanent;
}

QList<PlanCard> ChartPresentation::cards(const QList<ClinicalRecord> &records, bool primary)
{
    QList<PlanCard> cards;
    for (const ClinicalRecord &r : records) {
        if (!isPending(r))
            continue;
        auto card = std::find_if(cards.begin(), cards.end(), [&](const PlanCard &c) {
            return c.tooth == r.toothNumber && c.conditionCode == r.conditionCode;
        });
        if (card == cards.end()) {
            cards.append(PlanCard{r.toothNumber, r.conditionCode, {}, {}});
            card = cards.end() - 1;
        }
        card->records.append(r);
    }
    static const QStringList surfaceOrder{DentalConstants::surfaceMesial, DentalConstants::surfaceDistal,
                                          DentalConstants::surfaceOcclusal, DentalConstants::surfaceBuccal,
                                          DentalConstants::surfaceLingual};
    for (PlanCard &card : cards) {
        for (const QString &surface : surfaceOrder)
            if (std::any_of(card.records.begin(), card.records.end(),
                            [&](const ClinicalRecord &r) { return r.surfaceId == surface; }))
                card.surfaces.append(surface);
        std::stable_sort(card.records.begin(), card.records.end(), [](const ClinicalRecord &a, const ClinicalRecord &b) {
            return a.dateRecorded < b.dateRecorded;
        });
    }
    const QList<int> &order = readingOrder(primary);
    const auto position = [&](int tooth) {
        const qsizetype i = order.indexOf(tooth);
        return i >= 0 ? static_cast<long long>(i) : order.size() + static_cast<long long>(tooth);
    };
    std::stable_sort(cards.begin(), cards.end(), [&](const PlanCard &a, const PlanCard &b) {
        const long long pa = position(a.tooth);
        const long long pb = position(b.tooth);
        if (pa != pb)
            return pa < pb;
        return conditionRank(a.conditionCode) < conditionRank(b.conditionCode);
    });
    return cards;
}

QList<ClinicalRecord> ChartPresentation::plannedAsDone(const QList<ClinicalRecord> &records)
{
    QList<qsizetype> pending;
    QList<qsizetype> treatments;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!isPending(records[i]))
            continue;
        pending.append(i);
        const QString &code = records[i].conditionCode;
        if (code == QLatin1String("EXTRACT") || !isProblemCode(code))
            treatments.append(i);
    }
    if (pending.isEmpty())
        return records;

    struct Done {
        qsizetype position;
        ClinicalRecord record;
    };
    QList<Done> done;
    for (const qsizetype i : pending) {
        const ClinicalRecord &r = records[i];
        if (treatments.contains(i)) {
            done.append({i, r});
            continue;
        }
        const bool takenCareOf =
            std::any_of(treatments.begin(), treatments.end(), [&](qsizetype t) { return treats(records[t], r); });
        if (takenCareOf)
            continue;
        if (const auto treatment = treatedAs(r.conditionCode))
            done.append({i, r.copyWith(*treatment)});
    }

    QDateTime last;
    for (const ClinicalRecord &r : records)
        if (!last.isValid() || r.dateRecorded > last)
            last = r.dateRecorded;

    std::stable_sort(done.begin(), done.end(), [](const Done &a, const Done &b) {
        const int pa = donePhase(a.record.conditionCode);
        const int pb = donePhase(b.record.conditionCode);
        if (pa != pb)
            return pa < pb;
        if (a.record.dateRecorded != b.record.dateRecorded)
            return a.record.dateRecorded < b.record.dateRecorded;
        return a.position < b.position;
    });
    // Whole milliseconds past the latest record: each done form sorts after everything it completes, in
    // this order (stored chart times are whole seconds, so nothing else can fall between them).
    QHash<qsizetype, ClinicalRecord> doneAt;
    for (qsizetype n = 0; n < done.size(); ++n) {
        ClinicalRecord r = done[n].record;
        r.status = ToothStatus::completed;
        r.dateRecorded = last.addMSecs(n + 1);
        r.establishedAt = std::nullopt;
        doneAt.insert(done[n].position, r);
    }

    QList<ClinicalRecord> out;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!isPending(records[i]))
            out.append(records[i]);
        else if (const auto it = doneAt.constFind(i); it != doneAt.constEnd())
            out.append(*it);
    }
    return out;
}

} // namespace orvik
