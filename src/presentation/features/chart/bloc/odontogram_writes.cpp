// The chart writes that change an existing record: status changes with their plan line, charge and stock,
// removal and its undo, and corrections. The chart change is one write; completing or reopening its plan
// line (status, charge and stock together) is a second one through the completion writer, so a failure
// there leaves the plan, the bill and the stock as they were, reported as the outcome's plan error while
// the chart change stands.

#include "core/errors/refusals.h"
#include "domain/entities/tooth_status.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/treatment_plan_repository.h"
#include "domain/use_cases/chart/chart_presentation.h"
#include "domain/use_cases/chart/procedure_mapping.h"
#include "domain/use_cases/chart/tooth_chart.h"
#include "domain/use_cases/chart/tooth_chart_reconciler.h"
#include "presentation/features/chart/bloc/odontogram_core.h"

#include <QUuid>

namespace orvik {

namespace {
const QString kLinePlanned = QStringLiteral("Planned");
const QString kLineInProgress = QStringLiteral("In-Progress");

QString norm(const QString &status)
{
    return ToothStatus::normalize(status);
}

bool isPendingStatus(const QString &status)
{
    const QString s = norm(status);
    return s == ToothStatus::planned || s == ToothStatus::inProgress;
}

ChartWriteOutcome refusedFor(ChartWriteRefusal reason)
{
    return ChartWriteOutcome::refused(std::make_exception_ptr(ChartWriteRefused(reason)));
}

// A plan-line follow-up failed: the chart change stands, and no completion or take is reported.
void lineFollowUpFailed(ChartWriteOutcome &outcome)
{
    outcome.planError = std::current_exception();
    outcome.completedItemId.reset();
    outcome.take.reset();
}
} // namespace

// --- shared steps ---

QCoro::Task<QList<TreatmentPlanItem>> OdontogramCubit::Core::planItems()
{
    auto self = shared_from_this();
    auto readingPlans = stores.plans->getPlansForPatient(patientId);
    const QList<TreatmentPlan> plans = co_await std::move(readingPlans);
    QList<TreatmentPlanItem> items;
    for (const TreatmentPlan &plan : plans) {
        auto readingItems = stores.plans->getItemsForPlan(plan.id);
        items << co_await std::move(readingItems);
    }
    co_return items;
}

QCoro::Task<std::optional<OdontogramCubit::Core::ClosedLine>>
OdontogramCubit::Core::closedLineOf(ClinicalRecord record, QList<TreatmentPlanItem> items)
{
    auto self = shared_from_this();
    auto reading = stores.ledger->getLedgerForPatient(patientId);
    const QList<LedgerEntry> ledger = co_await std::move(reading);
    QHash<QString, LedgerEntry> byId;
    for (const LedgerEntry &e : ledger)
        byId.insert(e.id, e);
    const std::optional<CompletedLine> remembered =
        completedLines.contains(record.id) ? std::optional<CompletedLine>(completedLines.value(record.id)) : std::nullopt;
    auto chargeOf = [&byId](const TreatmentPlanItem &item) -> std::optional<LedgerEntry> {
        const QString id = ToothChartReconciler::chargeIdFor(item.id);
        return byId.contains(id) ? std::optional<LedgerEntry>(byId.value(id)) : std::nullopt;
    };
    const auto line = ToothChartReconciler::completedItemClosedBy(record, items, [&](const TreatmentPlanItem &item) {
        return (remembered && remembered->itemId == item.id)
            || ToothChartReconciler::chargedAtCompletion(chargeOf(item), record);
    });
    if (!line)
        co_return std::nullopt;
    co_return ClosedLine{*line, chargeOf(*line)};
}

QCoro::Task<QString> OdontogramCubit::Core::reopenLine(ClinicalRecord record, ClosedLine closed)
{
    auto self = shared_from_this();
    const QString lineId = closed.line.id;
    if (closed.charge && !mayRemoveCharges())
        throw ChargeVoidNeedsAdmin(lineId);
    // The completion this record made, when this holder made it: the line goes back to its status before.
    std::optional<RecentCompletion> recent;
    if (completedLines.contains(record.id) && completedLines.value(record.id).itemId == lineId)
        recent = RecentCompletion{record.dateRecorded, completedLines.value(record.id).priorStatus};
    try {
        // a charge dated to another second is a later completion, which this record did not make
        auto undoing = stores.completions->undo(closed.line, record.dateRecorded, recent);
        co_await std::move(undoing);
    } catch (const ChartWriteRefused &refused) {
        if (refused.reason() == ChartWriteRefusal::chargedCompletion)
            throw ChargeVoidNeedsAdmin(lineId);
        throw;
    } catch (const LedgerVoidNeedsAdmin &) {
        throw ChargeVoidNeedsAdmin(lineId);
    }
    completedLines.remove(record.id);
    co_return QString(lineId);
}

QCoro::Task<std::optional<OdontogramCubit::Core::CompletedWork>>
OdontogramCubit::Core::completeMatchingLine(ClinicalRecord record)
{
    auto self = shared_from_this();
    auto reading = planItems();
    const QList<TreatmentPlanItem> items = co_await std::move(reading);
    const auto line = ToothChartReconciler::matchingPlannedItem(record, items);
    if (!line)
        co_return std::nullopt;
    auto completing = completeLine(record, *line);
    const MaterialTake take = co_await std::move(completing);
    co_return CompletedWork{line->id, take};
}

QCoro::Task<MaterialTake> OdontogramCubit::Core::completeLine(ClinicalRecord record, TreatmentPlanItem line)
{
    auto self = shared_from_this();
    // the line's saved materials as they stand; the charge is dated with the record
    auto completing = stores.completions->complete(line, std::nullopt, record.dateRecorded);
    const PlanCompletion done = co_await std::move(completing);
    completedLines.insert(record.id, CompletedLine{line.id, done.prior});
    co_return done.take;
}

QCoro::Task<QList<ClinicalRecord>> OdontogramCubit::Core::retireTreatedFindings(ClinicalRecord completed)
{
    auto self = shared_from_this();
    if (ChartPresentation::isDiagnosis(completed.conditionCode))
        co_return QList<ClinicalRecord>();
    const bool extraction = completed.conditionCode == QLatin1String("EXTRACT");
    QList<ClinicalRecord> covered;
    for (const ClinicalRecord &r : state.records) {
        if (r.toothNumber != completed.toothNumber || r.id == completed.id || !isPendingStatus(r.status))
            continue;
        if (!ChartPresentation::isDiagnosis(r.conditionCode)) {
            // a finished extraction takes the tooth's other pending work off, but not what replaces the tooth
            if (extraction && !ToothChart::isReplacement(r.conditionCode))
                covered << r;
        } else if (ChartPresentation::treats(completed, r)) {
            covered << r;
        }
    }
    auto retiring = retireList(completed.id, covered);
    co_return co_await std::move(retiring);
}

QCoro::Task<QList<ClinicalRecord>> OdontogramCubit::Core::retireList(QString recordId, QList<ClinicalRecord> records)
{
    auto self = shared_from_this();
    QList<ClinicalRecord> removed;
    for (const ClinicalRecord &r : records) {
        if (!liveRecord(r.id))
            continue;
        auto deleting = stores.records->deleteRecord(r.id);
        co_await std::move(deleting);
        applyLocal(r.id, std::nullopt);
        removed << r;
    }
    if (!removed.isEmpty())
        retiredBy.insert(recordId, removed);
    co_return removed;
}

QCoro::Task<QList<ClinicalRecord>> OdontogramCubit::Core::putBackRetired(QString recordId)
{
    auto self = shared_from_this();
    const QList<ClinicalRecord> retired = retiredBy.take(recordId);
    QList<ClinicalRecord> back;
    for (const ClinicalRecord &r : retired) {
        if (liveRecord(r.id))
            continue;
        auto saving = stores.records->saveRecord(r);
        co_await std::move(saving);
        applyLocal(std::nullopt, r);
        back << r;
    }
    co_return back;
}

std::optional<ClinicalRecord> OdontogramCubit::Core::pendingTreatmentOf(const ClinicalRecord &finding) const
{
    if (!ChartPresentation::isDiagnosis(finding.conditionCode) || finding.surfaceId == QLatin1String("WHOLE"))
        return std::nullopt;
    const QString findingProcedure = procedureForCondition(finding.conditionCode).code;
    std::optional<ClinicalRecord> pick;
    int pickRank = -1;
    for (const ClinicalRecord &r : state.records) {
        if (r.id == finding.id || r.toothNumber != finding.toothNumber || r.surfaceId != finding.surfaceId
            || !isPendingStatus(r.status) || !ChartPresentation::treats(r, finding))
            continue;
        const int rank = (norm(r.status) == ToothStatus::inProgress ? 2 : 0)
            + (procedureForCondition(r.conditionCode).code == findingProcedure ? 1 : 0);
        if (!pick || rank > pickRank || (rank == pickRank && r.dateRecorded > pick->dateRecorded)) {
            pick = r;
            pickRank = rank;
        }
    }
    return pick;
}

// --- status change ---

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::statusChange(ClinicalRecord record, QString status,
                                                                   std::optional<ClinicalRecord> edited,
                                                                   bool workDoneFlag)
{
    auto self = shared_from_this();
    const QString oldStatus = norm(record.status);
    const QString newStatus = norm(status);
    if (oldStatus == newStatus)
        co_return ChartWriteOutcome::unchanged(record);
    const ClinicalRecord copy = edited.value_or(record);
    const bool sameFinding = copy.conditionCode == record.conditionCode && copy.surfaceId == record.surfaceId;
    if (newStatus == ToothStatus::completed && sameFinding) {
        // completing a finding completes the treatment planned for it
        if (const auto pending = pendingTreatmentOf(record)) {
            auto redirected = statusChange(*pending, status, std::nullopt, workDoneFlag);
            co_return co_await std::move(redirected);
        }
    }
    const bool workDone = workDoneFlag
        || ((newStatus == ToothStatus::inProgress || newStatus == ToothStatus::completed)
            && (oldStatus == ToothStatus::planned || (oldStatus == ToothStatus::inProgress && !record.establishedAt)));
    const bool reopening =
        oldStatus == ToothStatus::completed && (newStatus == ToothStatus::planned || newStatus == ToothStatus::inProgress);

    std::optional<ClosedLine> closed;
    if (oldStatus == ToothStatus::completed) {
        auto reading = planItems();
        const QList<TreatmentPlanItem> items = co_await std::move(reading);
        auto finding = closedLineOf(record, items);
        closed = co_await std::move(finding);
        if (closed && closed->charge && !mayRemoveCharges())
            co_return refusedFor(ChartWriteRefusal::chargedCompletion);
    }

    ClinicalRecord next;
    next.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    next.patientId = record.patientId;
    next.toothNumber = record.toothNumber;
    next.surfaceId = copy.surfaceId;
    next.conditionCode = copy.conditionCode;
    next.notes = copy.notes;
    next.status = status;
    next.dateRecorded = now();
    if (!workDone) {
        next.establishedAt = record.establishedAt;
        if (!next.establishedAt && !reopening)
            next.establishedAt = record.dateRecorded;
    }
    // one write: a failure leaves the old record as it was
    auto replacing = stores.records->replaceRecord(next, record.id);
    co_await std::move(replacing);
    applyLocal(record.id, next);
    superseded.insert(record.id, next.id);

    ChartWriteOutcome outcome = ChartWriteOutcome::saved(next);
    outcome.replaced = record;
    const bool completing = newStatus == ToothStatus::completed && workDone;
    try {
        if (completing) {
            auto retiring = retireTreatedFindings(next);
            outcome.retired = co_await std::move(retiring);
        } else if (reopening) {
            auto puttingBack = putBackRetired(record.id);
            co_await std::move(puttingBack);
        }
    } catch (...) {
        outcome.planError = std::current_exception();
        outcome.retired.clear();
    }
    try {
        if (completing) {
            auto completingLine = completeMatchingLine(next);
            const auto work = co_await std::move(completingLine);
            if (work) {
                outcome.completedItemId = work->lineId;
                outcome.take = work->take;
            }
        } else if (closed) {
            auto reopeningLine = reopenLine(record, *closed);
            outcome.reopenedItemId = co_await std::move(reopeningLine);
        }
    } catch (...) {
        lineFollowUpFailed(outcome);
        outcome.reopenedItemId.reset();
    }
    co_return outcome;
}

// --- removal and its undo ---

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::removal(std::optional<ClinicalRecord> record)
{
    auto self = shared_from_this();
    if (!record)
        co_return ChartWriteOutcome::unchanged(std::nullopt);
    std::optional<ClosedLine> closed;
    if (norm(record->status) == ToothStatus::completed) {
        auto reading = planItems();
        const QList<TreatmentPlanItem> items = co_await std::move(reading);
        auto finding = closedLineOf(*record, items);
        closed = co_await std::move(finding);
        if (closed && closed->charge && !mayRemoveCharges())
            co_return refusedFor(ChartWriteRefusal::chargedCompletion);
    }
    auto deleting = stores.records->deleteRecord(record->id);
    co_await std::move(deleting);
    applyLocal(record->id, std::nullopt);

    ChartWriteOutcome outcome{ChartWriteKind::saved};
    outcome.removed = record;
    try {
        auto puttingBack = putBackRetired(record->id);
        const QList<ClinicalRecord> back = co_await std::move(puttingBack);
        if (!back.isEmpty())
            putBackByRemoval.insert(record->id, back);
    } catch (...) {
        outcome.planError = std::current_exception();
    }
    if (closed) {
        try {
            auto reopening = reopenLine(*record, *closed);
            const QString lineId = co_await std::move(reopening);
            reopenedByRemoval.insert(record->id, lineId);
            outcome.reopenedItemId = lineId;
        } catch (...) {
            outcome.planError = std::current_exception();
        }
    }
    co_return outcome;
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::restoring(ClinicalRecord record)
{
    auto self = shared_from_this();
    auto saving = stores.records->saveRecord(record);
    co_await std::move(saving);
    applyLocal(std::nullopt, record);
    const std::optional<QString> lineId = reopenedByRemoval.contains(record.id)
        ? std::optional<QString>(reopenedByRemoval.take(record.id))
        : std::nullopt;
    const QList<ClinicalRecord> putBack = putBackByRemoval.take(record.id);

    ChartWriteOutcome outcome = ChartWriteOutcome::saved(record);
    if (!putBack.isEmpty()) {
        try {
            auto retiring = retireList(record.id, putBack);
            outcome.retired = co_await std::move(retiring);
        } catch (...) {
            outcome.planError = std::current_exception();
            outcome.retired.clear();
        }
    }
    if (!lineId)
        co_return outcome;
    try {
        auto reading = planItems();
        const QList<TreatmentPlanItem> items = co_await std::move(reading);
        std::optional<TreatmentPlanItem> line;
        for (const TreatmentPlanItem &item : items)
            if (item.id == *lineId && (item.status == kLinePlanned || item.status == kLineInProgress))
                line = item;
        // a line completed or removed meanwhile is left alone
        if (line) {
            auto completing = completeLine(record, *line);
            outcome.take = co_await std::move(completing);
            outcome.completedItemId = line->id;
        }
    } catch (...) {
        lineFollowUpFailed(outcome);
    }
    co_return outcome;
}

// --- edits and corrections ---

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::updating(ClinicalRecord record, QString conditionCode,
                                                               QString status, QString surfaceId)
{
    auto self = shared_from_this();
    const ClinicalRecord current = currentRecord(record);
    const ClinicalRecord edited = current.copyWith(conditionCode, surfaceId);
    if (norm(status) != norm(current.status)) {
        auto changing = statusChange(current, status, edited, false);
        co_return co_await std::move(changing);
    }
    if (conditionCode == current.conditionCode && surfaceId == current.surfaceId)
        co_return ChartWriteOutcome::unchanged(edited);
    if (norm(current.status) == ToothStatus::completed
        && procedureForCondition(conditionCode).code != procedureForCondition(current.conditionCode).code) {
        auto correcting = correction(current, edited);
        co_return co_await std::move(correcting);
    }
    auto saving = stores.records->saveRecord(edited);
    co_await std::move(saving);
    applyLocal(std::nullopt, edited);
    co_return ChartWriteOutcome::saved(edited);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::correction(ClinicalRecord record, ClinicalRecord edited)
{
    auto self = shared_from_this();
    auto reading = planItems();
    const QList<TreatmentPlanItem> items = co_await std::move(reading);
    auto finding = closedLineOf(record, items);
    const std::optional<ClosedLine> closed = co_await std::move(finding);
    if (closed && closed->charge && !mayRemoveCharges())
        co_return refusedFor(ChartWriteRefusal::chargedCompletion);
    if (closed && !ToothChartReconciler::matchingPlannedItem(edited, items))
        co_return refusedFor(ChartWriteRefusal::correctionNotOnPlan);
    auto saving = stores.records->saveRecord(edited);
    co_await std::move(saving);
    applyLocal(std::nullopt, edited);
    ChartWriteOutcome outcome = ChartWriteOutcome::saved(edited);
    if (!closed)
        co_return outcome;
    try {
        // the charge moves to the corrected procedure's line; the old line stays open on the plan
        auto reopening = reopenLine(record, *closed);
        outcome.reopenedItemId = co_await std::move(reopening);
        auto completing = completeMatchingLine(edited);
        const auto work = co_await std::move(completing);
        if (work) {
            outcome.completedItemId = work->lineId;
            outcome.take = work->take;
        }
    } catch (...) {
        lineFollowUpFailed(outcome);
    }
    co_return outcome;
}

} // namespace orvik
