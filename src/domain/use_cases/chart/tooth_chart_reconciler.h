#pragma once

#include "domain/entities/clinical_record.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

// The tooth chart against the treatment plan. A record's procedure is that of its condition; plan lines
// match a record by tooth and procedure code.
struct ToothChartReconciler {
    // The id of the ledger charge raised when the plan line is completed.
    static QString chargeIdFor(const QString &planItemId);
    // The line a newly charted treatment completes: the first in progress, else the first planned.
    static std::optional<TreatmentPlanItem> matchingPlannedItem(const ClinicalRecord &record,
                                                                const QList<TreatmentPlanItem> &items);
    // The first completed line of the record's tooth and procedure that the test accepts.
    static std::optional<TreatmentPlanItem>
    completedItemClosedBy(const ClinicalRecord &record, const QList<TreatmentPlanItem> &items,
                          const std::function<bool(const TreatmentPlanItem &)> &test);
    // A completion charge is dated with its record, to the second.
    static bool chargedAtCompletion(const std::optional<LedgerEntry> &charge, const ClinicalRecord &record);
    // The findings that no plan line covers: one open line (or a completed one whose completion is not yet
    // on the chart since its plan was made) covers one finding of its tooth and procedure, and open work of
    // another procedure that treats a problem covers it too. `planCreatedAt` maps a plan id to its creation.
    static QList<ClinicalRecord> findingsNotOnOpenPlan(const QList<ClinicalRecord> &findings,
                                                       const QList<TreatmentPlanItem> &items,
                                                       const QList<ClinicalRecord> &chart,
                                                       const QHash<QString, QDateTime> &planCreatedAt);
    // Untreated problems that nothing on the plan addresses, one per tooth and procedure, by tooth. A
    // problem on a lost tooth counts only when charted on its replacement.
    static QList<ClinicalRecord> unaddressedFindings(const QList<ClinicalRecord> &records,
                                                     const QList<TreatmentPlanItem> &items);
    // A problem not yet completed, watched or referred.
    static bool isUntreatedProblem(const ClinicalRecord &record);
    // Whether a plan line treats a finding (by CDT ranges: an extraction everything on its tooth, a
    // whole-mouth periodontal line bone loss anywhere).
    static bool addresses(const TreatmentPlanItem &item, const ClinicalRecord &finding);

    ToothChartReconciler() = delete;
};

} // namespace orvik
