#include "presentation/features/patients/bloc/patient_profile_loads.h"

#include "domain/use_cases/case_acceptance.h"
#include "domain/use_cases/front_desk/patient_visits.h"
#include "presentation/features/patients/rules/patient_profile_rules.h"

namespace orvik {

namespace {

QDateTime localNow(const PatientProfileReads &reads)
{
    return (reads.clock ? reads.clock : &Clock::system())->now().toLocalTime();
}

} // namespace

QCoro::Task<ProfileFigures> loadProfileFigures(PatientProfileReads reads, QString patientId)
{
    ProfileFigures figures;
    auto readingBalance = reads.balance(patientId);
    figures.balance = co_await std::move(readingBalance);
    auto readingVisits = reads.appointments(patientId);
    const QList<Appointment> appointments = co_await std::move(readingVisits);
    const VisitSummary visits = PatientVisits::summarize(appointments, localNow(reads));
    figures.lastVisit = visits.lastVisit;
    figures.nextVisit = visits.nextVisit;
    auto readingPlans = reads.plans(patientId);
    const QList<TreatmentPlan> plans = co_await std::move(readingPlans);
    for (const TreatmentPlan &plan : plans) {
        auto readingLines = reads.planItems(plan.id);
        const QList<TreatmentPlanItem> lines = co_await std::move(readingLines);
        figures.openValue += openValue(lines);
        figures.acceptedValue += acceptedOpenValue(lines);
    }
    auto readingClaims = reads.claims(patientId);
    figures.pendingClaims = pendingClaimCount(co_await std::move(readingClaims));
    co_return figures;
}

QCoro::Task<TodaysVisitLoad> loadTodaysVisit(PatientProfileReads reads, QString patientId)
{
    QList<TreatmentPlan> plans;
    PlanLinesById lines;
    try {
        auto readingPlans = reads.plans(patientId);
        plans = co_await std::move(readingPlans);
        for (const TreatmentPlan &plan : std::as_const(plans)) {
            auto readingLines = reads.planItems(plan.id);
            lines.insert(plan.id, co_await std::move(readingLines));
        }
    } catch (...) {
        co_return TodaysVisitLoad{}; // shown as "No treatment plan yet"; the next signal tries again
    }
    QList<Appointment> appointments;
    try {
        auto readingVisits = reads.appointments(patientId);
        appointments = co_await std::move(readingVisits);
    } catch (...) {
        appointments.clear(); // no appointment today: the plan's next visit shows
    }
    TodaysVisitLoad load;
    try {
        load.visit = resolveTodaysVisit(appointments, lines, plans, localNow(reads));
        load.progress = planProgress(lines);
        load.hasPlans = !plans.isEmpty();
    } catch (...) {
        load = TodaysVisitLoad{};
    }
    co_return load;
}

} // namespace orvik
