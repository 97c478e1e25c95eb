#include "domain/use_cases/front_desk/patient_status_change.h"

#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/schedule/appointment_conflict.h"

#include <algorithm>

namespace orvik {

std::optional<StatusChangeImpact> statusChangeImpact(const QList<Appointment> &appointments, const QDateTime &now,
                                                     const QList<Reminder> &reminders, const QString &newStatus,
                                                     double balance)
{
    const QString status = PatientStatus::normalize(newStatus);
    if (status != PatientStatus::archived && status != PatientStatus::nonPatient)
        return std::nullopt;
    StatusChangeImpact impact;
    for (const Appointment &a : appointments)
        if (a.endTime > now && !VisitStatus::isTerminal(AppointmentConflict::visitState(a)))
            impact.futureVisits << a;
    std::stable_sort(impact.futureVisits.begin(), impact.futureVisits.end(),
                     [](const Appointment &x, const Appointment &y) { return x.startTime < y.startTime; });
    for (const Reminder &r : reminders)
        if (r.isPending())
            impact.pendingReminders << r;
    impact.balance = balance;
    return impact;
}

} // namespace orvik
