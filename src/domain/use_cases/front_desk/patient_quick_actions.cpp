#include "domain/use_cases/front_desk/patient_quick_actions.h"

#include "domain/entities/visit_status.h"

namespace orvik {

std::optional<Appointment> PatientQuickActions::noShowTarget(const QList<Appointment> &appointments, const QDateTime &now)
{
    const QDate today = (now.isValid() ? now : QDateTime::currentDateTime()).toLocalTime().date();
    std::optional<Appointment> target;
    for (const Appointment &a : appointments) {
        if (a.startTime.toLocalTime().date() != today || VisitStatus::isTerminal(a.visitStatus))
            continue;
        if (!target || a.startTime < target->startTime)
            target = a;
    }
    return target;
}

} // namespace orvik
