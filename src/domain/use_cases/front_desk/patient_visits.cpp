#include "domain/use_cases/front_desk/patient_visits.h"

#include "domain/entities/visit_status.h"

namespace orvik {

VisitSummary PatientVisits::summarize(const QList<Appointment> &appointments, const QDateTime &now)
{
    const QDateTime at = now.isValid() ? now : QDateTime::currentDateTime();
    const QDate today = at.toLocalTime().date();
    VisitSummary summary;
    for (const Appointment &a : appointments) {
        if (!a.startTime.isValid())
            continue;
        if (VisitStatus::countsAsCompleted(a.status)) {
            if (a.startTime.toLocalTime().date() <= today && (!summary.lastVisit || a.startTime > *summary.lastVisit))
                summary.lastVisit = a.startTime;
        } else if (!VisitStatus::isTerminal(a.status) && a.startTime > at) {
            if (!summary.nextVisit || a.startTime < *summary.nextVisit)
                summary.nextVisit = a.startTime;
        }
    }
    return summary;
}

} // namespace orvik
