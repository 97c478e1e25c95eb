#include "domain/use_cases/case_acceptance.h"

namespace orvik {

namespace {

bool isStarted(const TreatmentPlanItem &item)
{
    return item.status == PlanLineStatus::inProgress || item.status == PlanLineStatus::completed;
}

double shareOf(double part, double whole)
{
    return whole == 0 ? 0 : part / whole;
}

} // namespace

QString resolveItemAcceptance(const TreatmentPlanItem &item)
{
    if (isStarted(item))
        return PlanItemAcceptance::accepted;
    return PlanItemAcceptance::of(item.acceptance);
}

double ItemAcceptanceSummary::acceptanceRate() const
{
    return shareOf(accepted, accepted + declined + undecided);
}

double PlanValueSummary::progress() const
{
    const int counted = itemCount - declinedCount;
    return counted > 0 ? static_cast<double>(completedCount) / counted : 0;
}

double CaseValueRollup::acceptanceRate() const
{
    return shareOf(accepted, proposed + accepted + declined);
}

ItemAcceptanceSummary summarizeAcceptance(const QList<TreatmentPlanItem> &items)
{
    ItemAcceptanceSummary s;
    for (const TreatmentPlanItem &item : items) {
        const QString decision = resolveItemAcceptance(item);
        if (decision == PlanItemAcceptance::accepted)
            s.accepted += item.fee;
        else if (decision == PlanItemAcceptance::declined)
            s.declined += item.fee;
        else
            s.undecided += item.fee;
    }
    return s;
}

PlanValueSummary summarizePlanValue(const QList<TreatmentPlanItem> &items)
{
    PlanValueSummary s;
    for (const TreatmentPlanItem &item : items) {
        s.total += item.fee;
        if (resolveItemAcceptance(item) == PlanItemAcceptance::declined) {
            s.declined += item.fee;
            ++s.declinedCount;
        } else if (item.status == PlanLineStatus::completed) {
            s.completed += item.fee;
            ++s.completedCount;
        } else if (item.status == PlanLineStatus::inProgress) {
            s.inProgress += item.fee;
        } else {
            s.planned += item.fee;
        }
    }
    s.itemCount = static_cast<int>(items.size());
    return s;
}

QString planStatusFor(const QString &status, const QList<TreatmentPlanItem> &items)
{
    bool started = false;
    bool accepted = false;
    int done = 0;
    int notDone = 0;
    for (const TreatmentPlanItem &item : items) {
        started = started || isStarted(item);
        const QString decision = resolveItemAcceptance(item);
        accepted = accepted || decision == PlanItemAcceptance::accepted;
        if (decision == PlanItemAcceptance::declined)
            continue;
        if (item.status == PlanLineStatus::completed)
            ++done;
        else
            ++notDone;
    }
    if (done > 0 && notDone == 0)
        return PlanStatus::completed;
    if (started)
        return PlanStatus::inProgress;
    if (status != PlanStatus::inProgress && status != PlanStatus::completed)
        return status;
    return accepted ? PlanStatus::accepted : PlanStatus::proposed;
}

double openValue(const QList<TreatmentPlanItem> &items)
{
    double sum = 0;
    for (const TreatmentPlanItem &item : items)
        if (item.status != PlanLineStatus::completed && resolveItemAcceptance(item) != PlanItemAcceptance::declined)
            sum += item.fee;
    return sum;
}

double acceptedOpenValue(const QList<TreatmentPlanItem> &items)
{
    double sum = 0;
    for (const TreatmentPlanItem &item : items)
        if (item.status != PlanLineStatus::completed && resolveItemAcceptance(item) == PlanItemAcceptance::accepted)
            sum += item.fee;
    return sum;
}

CaseValueRollup rollupCaseValue(const QList<TreatmentPlan> &plans, const QHash<QString, double> &totals,
                                const QHash<QString, ItemAcceptanceSummary> &acceptance)
{
    CaseValueRollup r;
    for (const TreatmentPlan &plan : plans) {
        const bool committed = plan.status == PlanStatus::accepted || plan.status == PlanStatus::inProgress
            || plan.status == PlanStatus::completed;
        if (!committed && plan.status != PlanStatus::proposed)
            continue;
        if (const auto summary = acceptance.constFind(plan.id); summary != acceptance.constEnd()) {
            r.accepted += summary->accepted;
            r.declined += summary->declined;
            (committed ? r.accepted : r.proposed) += summary->undecided;
        } else {
            const double value = totals.value(plan.id, plan.totalEstimate);
            (committed ? r.accepted : r.proposed) += value;
        }
    }
    return r;
}

} // namespace orvik
