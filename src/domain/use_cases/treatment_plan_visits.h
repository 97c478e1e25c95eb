#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace orvik {

// The lines of one visit of a plan, by sequence order.
struct VisitGroup {
    int visitNumber = 1;
    QList<TreatmentPlanItem> items;
};

// Visits in ascending number; within a visit, lines by sequence order (stable).
QList<VisitGroup> groupItemsByVisit(const QList<TreatmentPlanItem> &items);
// One past the highest visit number; 1 for a plan without lines.
int nextVisitNumber(const QList<TreatmentPlanItem> &items);
// Per visit of the plan, the earliest start among its appointments that are still to come or under
// way (completed, checked-out, missed and cancelled visits are left out).
QMap<int, QDateTime> scheduledVisitDates(const QList<Appointment> &appointments, const QString &planId);
// The appointment note of a visit: each line's description with " #" and its tooth, joined as a
// line of parts in the given language.
QString visitProcedureNote(const QList<TreatmentPlanItem> &items, bool persian);
// Chair time of a visit from the built-in catalogue (the clinic's own codes count 30), between 30
// and 240 minutes; 60 for a visit without lines.
int estimateVisitMinutes(const QList<TreatmentPlanItem> &items);

} // namespace orvik
