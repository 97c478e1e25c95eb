#pragma once

#include "core/async/stream.h"
#include "domain/entities/treatment_plan.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// One change of a patient's plans or plan lines.
struct PlanChange {
    bool operator==(const PlanChange &) const = default;
};

// Treatment plans and their lines. Every write passes the chart write gate (the chart right, and the
// doctor scope for the plan's patient) and each line change settles its plan's status and total.
class TreatmentPlanRepository {
public:
    virtual ~TreatmentPlanRepository() = default;
    // A patient's live plans, latest plan date first.
    virtual QCoro::Task<QList<TreatmentPlan>> getPlansForPatient(QString patientId) = 0;
    virtual Stream<QList<TreatmentPlan>> watchPlansForPatient(QString patientId) = 0;
    // A plan's live lines by sequence, whether or not the plan itself is deleted.
    virtual QCoro::Task<QList<TreatmentPlanItem>> getItemsForPlan(QString planId) = 0;
    // One event per change of the patient's plans or lines after the subscription; none on subscribing.
    virtual Stream<PlanChange> watchPlanChanges(QString patientId) = 0;

    virtual QCoro::Task<> savePlan(TreatmentPlan plan) = 0;
    virtual QCoro::Task<> savePlanItem(TreatmentPlanItem item) = 0;
    // Stores the status the lines allow for the requested one.
    virtual QCoro::Task<> updatePlanStatus(QString planId, QString status) = 0;
    virtual QCoro::Task<> updateItemStatus(QString itemId, QString status) = 0;
    virtual QCoro::Task<> updateItemAcceptance(QString itemId, QString acceptance) = 0;
    virtual QCoro::Task<> updateItemFee(QString itemId, double fee) = 0;
    virtual QCoro::Task<> updateItemVisit(QString itemId, int visitNumber) = 0;
    // The plan and its live lines, under one time.
    virtual QCoro::Task<> deletePlan(QString planId) = 0;
    virtual QCoro::Task<> deletePlanItem(QString itemId) = 0;
    // The live, planned, not declined lines of that visit go in progress. Without the right, or for a
    // patient outside the doctor scope, it does nothing and raises nothing.
    virtual QCoro::Task<> startVisit(QString planId, int visitNumber) = 0;
};

} // namespace orvik
