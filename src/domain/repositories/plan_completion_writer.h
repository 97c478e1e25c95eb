#pragma once

#include "domain/entities/ledger_entry.h"
#include "domain/entities/treatment_plan.h"
#include "domain/use_cases/inventory/material_consumption.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// A completion this device's screen made: when it was confirmed and the status the line had before.
struct RecentCompletion {
    QDateTime at;
    QString prior;
    bool operator==(const RecentCompletion &) const = default;
};

// What a completion wrote.
struct PlanCompletion {
    QString prior; // the line's status before it
    MaterialTake take;
    std::optional<LedgerEntry> charge; // none for a line without a fee
};

// The plan writes that also touch the bill and the stock. Each is one write: the re-reads that refuse a
// line no longer as the user saw it (PlanLineChanged), every store's own checks and all the rows with
// their outbox entries commit together or not at all, one after another with every stock write.
class PlanCompletionWriter {
public:
    virtual ~PlanCompletionWriter() = default;
    // The line "Completed" and its plan settled, the charge "tp-" + line id for a fee above 0, the line's
    // materials replaced by the confirmed ones (none: the saved ones as they stand) and taken from stock.
    // `seen` is the line as the user saw it.
    virtual QCoro::Task<PlanCompletion> complete(TreatmentPlanItem seen,
                                                 std::optional<QList<TreatmentMaterial>> confirmed,
                                                 QDateTime completedAt) = 0;
    // The stock returned, the charge voided and the status restored; the status restored comes back.
    // `completedAt` is the completion the user is undoing when known; `recent` what this screen recorded.
    virtual QCoro::Task<QString> undo(TreatmentPlanItem seen, std::optional<QDateTime> completedAt,
                                      std::optional<RecentCompletion> recent) = 0;
    // The stock returned, the planned materials and the line deleted; false when the line was already gone.
    virtual QCoro::Task<bool> removeLine(QString planId, QString itemId) = 0;
    // The same for every live line of the plan, then the plan.
    virtual QCoro::Task<> removePlan(QString planId) = 0;
};

} // namespace orvik
