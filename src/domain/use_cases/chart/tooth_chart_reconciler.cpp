#include "domain/use_cases/chart/tooth_chart_reconciler.h"

#include "domain/entities/tooth_status.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/case_acceptance.h"
#include "domain/use_cases/chart/procedure_mapping.h"
#include "domain/use_cases/chart/tooth_chart.h"

#include <QSet>

#include <algorithm>

namespace orvik {

namespace {

// "D" and four digits within [low, high].
bool inCdt(const QString &code, int low, int high)
{
    if (code.size() != 5 || code.at(0) != QLatin1Char('D'))
        return false;
    int n = 0;
    for (qsizetype i = 1; i < 5; ++i) {
        const QChar c = code.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - u'0');
    }
    return low <= n && n <= high;
}

QString procedureOf(const ClinicalRecord &record)
{
    return procedureForCondition(record.conditionCode).code;
}

QString procedureKey(int tooth, const QString &procedureCode)
{
    return QString::number(tooth) + QLatin1Char('/') + procedureCode;
}

bool sameToothAndProcedure(const TreatmentPlanItem &item, const ClinicalRecord &record)
{
    return item.toothNumber == record.toothNumber && item.procedureCode == procedureOf(record);
}

} // namespace

QString ToothChartReconciler::chargeIdFor(const QString &planItemId)
{
    return planChargeIdFor(planItemId);
}

std::optional<TreatmentPlanItem> ToothChartReconciler::matchingPlannedItem(const ClinicalRecord &record,
                                                                           const QList<TreatmentPlanItem> &items)
{
    std::optional<TreatmentPlanItem> planned;
    for (const TreatmentPlanItem &item : items) {
        if (!sameToothAndProcedure(item, record))
            continue;
        if (item.status == PlanLineStatus::inProgress)
            return item;
        if (item.status == PlanLineStatus::planned && !planned)
            planned = item;
    }
    return planned;
}

std::optional<TreatmentPlanItem>
ToothChartReconciler::completedItemClosedBy(const ClinicalRecord &record, const QList<TreatmentPlanItem> &items,
                                            const std::function<bool(const TreatmentPlanItem &)> &test)
{
    for (const TreatmentPlanItem &item : items)
        if (sameToothAndProcedure(item, record) && item.status == PlanLineStatus::completed && test(item))
            return item;
    return std::nullopt;
}

bool ToothChartReconciler::chargedAtCompletion(const std::optional<LedgerEntry> &charge, const ClinicalRecord &record)
{
    if (!charge)
        return false;
    return charge->date.toMSecsSinceEpoch() / 1000 == record.dateRecorded.toMSecsSinceEpoch() / 1000;
}

QList<ClinicalRecord> ToothChartReconciler::findingsNotOnOpenPlan(const QList<ClinicalRecord> &findings,
                                                                  const QList<TreatmentPlanItem> &items,
                                                                  const QList<ClinicalRecord> &chart,
                                                                  const QHash<QString, QDateTime> &planCreatedAt)
{
    QHash<QString, QList<QDateTime>> completedWork;
    for (const ClinicalRecord &r : chart)
        if (ToothStatus::normalize(r.status) == ToothStatus::completed)
            completedWork[procedureKey(r.toothNumber, procedureOf(r))].append(ToothChart::effectiveDate(r));
    for (QList<QDateTime> &dates : completedWork)
        std::sort(dates.begin(), dates.end());

    QHash<QString, int> coverage;
    for (const TreatmentPlanItem &item : items) {
        if (!item.toothNumber)
            continue;
        const QString key = procedureKey(*item.toothNumber, item.procedureCode);
        if (item.status == PlanLineStatus::completed) {
            // a completion charted since the plan was made is that line's own record
            QList<QDateTime> &dates = completedWork[key];
            const auto bound = planCreatedAt.constFind(item.planId);
            const auto it = std::find_if(dates.begin(), dates.end(), [&](const QDateTime &d) {
                return bound == planCreatedAt.constEnd() || d >= *bound;
            });
            if (it != dates.end()) {
                dates.erase(it);
                continue;
            }
        }
        ++coverage[key];
    }

    QList<ClinicalRecord> out;
    for (const ClinicalRecord &finding : findings) {
        int &count = coverage[procedureKey(finding.toothNumber, procedureOf(finding))];
        if (count >= 1) {
            --count;
            continue;
        }
        if (isProblemCode(finding.conditionCode)) {
            const QString own = procedureOf(finding);
            const bool treatedByOtherWork = std::any_of(items.begin(), items.end(), [&](const TreatmentPlanItem &item) {
                return item.status != PlanLineStatus::completed && item.procedureCode != own && addresses(item, finding);
            });
            if (treatedByOtherWork)
                continue;
        }
        out.append(finding);
    }
    return out;
}

QList<ClinicalRecord> ToothChartReconciler::unaddressedFindings(const QList<ClinicalRecord> &records,
                                                                const QList<TreatmentPlanItem> &items)
{
    QHash<int, WholeToothState> teeth;
    QSet<QString> seen;
    QList<ClinicalRecord> out;
    for (const ClinicalRecord &r : records) {
        if (!isUntreatedProblem(r))
            continue;
        if (!teeth.contains(r.toothNumber))
            teeth.insert(r.toothNumber, ToothChart::wholeTooth(records, r.toothNumber));
        const WholeToothState &tooth = teeth[r.toothNumber];
        if (tooth.loss
            && (r.conditionCode == QLatin1String("EXTRACT") || !tooth.replacement
                || ToothChart::effectiveDate(r) < ToothChart::effectiveDate(*tooth.loss)))
            continue;
        if (std::any_of(items.begin(), items.end(), [&](const TreatmentPlanItem &item) { return addresses(item, r); }))
            continue;
        const QString key = procedureKey(r.toothNumber, procedureOf(r));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(r);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ClinicalRecord &a, const ClinicalRecord &b) { return a.toothNumber < b.toothNumber; });
    return out;
}

bool ToothChartReconciler::isUntreatedProblem(const ClinicalRecord &record)
{
    if (!isProblemCode(record.conditionCode))
        return false;
    const QString status = ToothStatus::normalize(record.status);
    return status != ToothStatus::completed && status != ToothStatus::watch && status != ToothStatus::referred;
}

bool ToothChartReconciler::addresses(const TreatmentPlanItem &item, const ClinicalRecord &finding)
{
    const QString &c = item.procedureCode;
    const QString &k = finding.conditionCode;
    if (!item.toothNumber)
        return k == QLatin1String("BONE_LOSS") && inCdt(c, 4000, 4999);
    if (*item.toothNumber != finding.toothNumber)
        return false;
    if (c == procedureForCondition(k).code)
        return true;
    if (inCdt(c, 7111, 7251))
        return true;
    if (k == QLatin1String("EXTRACT"))
        return false;
    if (k == QLatin1String("PERIAPICAL"))
        return inCdt(c, 6010, 6199) || inCdt(c, 3300, 3499);
    if (k == QLatin1String("BONE_LOSS"))
        return inCdt(c, 6010, 6199) || inCdt(c, 4000, 4999);
    return inCdt(c, 2000, 2999) || inCdt(c, 6000, 6999);
}

} // namespace orvik
