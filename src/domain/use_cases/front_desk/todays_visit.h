#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// The treatment-plan visit a patient is here for today, or comes for next.
struct TodaysVisit {
    int visitNumber = 1;
    QList<TreatmentPlanItem> items; // the visit's outstanding lines, by sequence order
    int visitCount = 1; // the plan's highest visit number
    std::optional<QDateTime> appointmentAt; // today's appointment linked to this visit

    // Sum of the fees above 0.
    double subtotal() const;
    // Lines without a fee (0 or less).
    int unpricedCount() const;
};

enum class PlanProgress { open, allDone, nothingDone };

using PlanLinesById = QHash<QString, QList<TreatmentPlanItem>>;

// Today's earliest appointment linked to a plan visit that still has outstanding lines wins;
// otherwise the first outstanding visit of the most active plan (in progress, accepted, proposed,
// the newest first). An invalid `now` means the current time.
std::optional<TodaysVisit> resolveTodaysVisit(const QList<Appointment> &appointments, const PlanLinesById &linesByPlan,
                                              const QList<TreatmentPlan> &plans, const QDateTime &now = QDateTime());
// Some line of some plan is neither completed nor declined.
bool hasOutstandingTreatment(const PlanLinesById &linesByPlan);
PlanProgress planProgress(const PlanLinesById &linesByPlan);

} // namespace orvik
