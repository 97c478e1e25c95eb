#include "domain/use_cases/front_desk/todays_visit.h"

#include "domain/entities/visit_status.h"
#include "domain/use_cases/case_acceptance.h"

#include <algorithm>

namespace orvik {

namespace {

bool isOutstanding(const TreatmentPlanItem &item)
{
    return item.status != PlanLineStatus::completed && resolveItemAcceptance(item) != PlanItemAcceptance::declined;
}

std::optional<TodaysVisit> visitOf(const QList<TreatmentPlanItem> &lines, std::optional<int> forcedVisit,
                                   const std::optional<QDateTime> &appointmentAt)
{
    QList<TreatmentPlanItem> outstanding;
    for (const TreatmentPlanItem &item : lines)
        if (isOutstanding(item))
            outstanding.append(item);
    if (outstanding.isEmpty())
        return std::nullopt;

    int visit = forcedVisit.value_or(0);
    if (!forcedVisit) {
        visit = outstanding.first().visitNumber;
        for (const TreatmentPlanItem &item : outstanding)
            visit = std::min(visit, item.visitNumber);
    }
    QList<TreatmentPlanItem> items;
    for (const TreatmentPlanItem &item : outstanding)
        if (item.visitNumber == visit)
            items.append(item);
    if (items.isEmpty())
        return std::nullopt;
    std::stable_sort(items.begin(), items.end(), [](const TreatmentPlanItem &a, const TreatmentPlanItem &b) {
        return a.sequenceOrder < b.sequenceOrder;
    });

    int count = lines.first().visitNumber;
    for (const TreatmentPlanItem &item : lines)
        count = std::max(count, item.visitNumber);
    return TodaysVisit{visit, items, count, appointmentAt};
}

int activityRank(const QString &status)
{
    if (status == PlanStatus::inProgress)
        return 0;
    if (status == PlanStatus::accepted)
        return 1;
    if (status == PlanStatus::proposed)
        return 2;
    return 3;
}

std::optional<Appointment> todaysLinkedAppointment(const QList<Appointment> &appointments, const QDate &today)
{
    std::optional<Appointment> found;
    for (const Appointment &a : appointments) {
        if (!a.planId || !a.visitNumber || a.startTime.toLocalTime().date() != today)
            continue;
        const QString visit = VisitStatus::normalize(a.visitStatus);
        if (visit == VisitStatus::cancelled || visit == VisitStatus::noShow)
            continue;
        if (!found || a.startTime < found->startTime)
            found = a;
    }
    return found;
}

} // namespace

double TodaysVisit::subtotal() const
{
    double sum = 0;
    for (const TreatmentPlanItem &item : items)
        if (item.fee > 0)
            sum += item.fee;
    return sum;
}

int TodaysVisit::unpricedCount() const
{
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const TreatmentPlanItem &item) { return !(item.fee > 0); }));
}

std::optional<TodaysVisit> resolveTodaysVisit(const QList<Appointment> &appointments, const PlanLinesById &linesByPlan,
                                              const QList<TreatmentPlan> &plans, const QDateTime &now)
{
    if (plans.isEmpty())
        return std::nullopt;
    const QDate today = (now.isValid() ? now : QDateTime::currentDateTime()).toLocalTime().date();

    if (const std::optional<Appointment> linked = todaysLinkedAppointment(appointments, today)) {
        const bool planKnown =
            std::any_of(plans.begin(), plans.end(), [&](const TreatmentPlan &p) { return p.id == *linked->planId; });
        if (planKnown) {
            if (auto visit = visitOf(linesByPlan.value(*linked->planId), linked->visitNumber, linked->startTime))
                return visit;
        }
    }

    QList<TreatmentPlan> ordered = plans;
    std::stable_sort(ordered.begin(), ordered.end(), [](const TreatmentPlan &a, const TreatmentPlan &b) {
        const int ra = activityRank(a.status);
        const int rb = activityRank(b.status);
        if (ra != rb)
            return ra < rb;
        return a.planDate > b.planDate;
    });
    for (const TreatmentPlan &plan : ordered)
        if (auto visit = visitOf(linesByPlan.value(plan.id), std::nullopt, std::nullopt))
            return visit;
    return std::nullopt;
}

bool hasOutstandingTreatment(const PlanLinesById &linesByPlan)
{
    for (const QList<TreatmentPlanItem> &lines : linesByPlan)
        for (const TreatmentPlanItem &item : lines)
            if (isOutstanding(item))
                return true;
    return false;
}

PlanProgress planProgress(const PlanLinesById &linesByPlan)
{
    if (hasOutstandingTreatment(linesByPlan))
        return PlanProgress::open;
    for (const QList<TreatmentPlanItem> &lines : linesByPlan)
        for (const TreatmentPlanItem &item : lines)
            if (item.status == PlanLineStatus::completed)
                return PlanProgress::allDone;
    return PlanProgress::nothingDone;
}

} // namespace orvik
