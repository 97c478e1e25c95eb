#include "presentation/features/treatment_plan/rules/plan_findings.h"

#include "domain/use_cases/chart/tooth_chart_reconciler.h"

namespace orvik {

QCoro::Task<ChartAndPlans> loadChartAndPlans(ChartAndPlansReads reads, QString patientId, QString planId)
{
    ChartAndPlans out;
    try {
        auto reading = reads.records(patientId);
        out.records = co_await std::move(reading);
    } catch (...) {
        out.records.clear();
    }
    if (out.records.isEmpty())
        co_return out;
    try {
        auto readingPlans = reads.plans(patientId);
        const QList<TreatmentPlan> plans = co_await std::move(readingPlans);
        for (const TreatmentPlan &plan : plans) {
            if (plan.id == planId)
                continue;
            out.planCreatedAt.insert(plan.id, plan.createdAt);
            auto readingItems = reads.items(plan.id);
            const QList<TreatmentPlanItem> lines = co_await std::move(readingItems);
            out.otherLines << lines;
        }
    } catch (...) {
        // what was gathered before the failure stands
    }
    co_return out;
}

QList<ClinicalRecord> findingsMissingFromPlans(const QList<ClinicalRecord> &records,
                                               const QList<TreatmentPlanItem> &items,
                                               const QList<TreatmentPlanItem> &otherLines,
                                               const QHash<QString, QDateTime> &planCreatedAt)
{
    const QList<ClinicalRecord> findings = ToothChartReconciler::unaddressedFindings(records, items);
    if (findings.isEmpty() || otherLines.isEmpty())
        return findings;
    return ToothChartReconciler::findingsNotOnOpenPlan(findings, otherLines, records, planCreatedAt);
}

} // namespace orvik
