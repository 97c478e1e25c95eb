// Putting a condition on a tooth surface: quick charting's tap (a second tap takes it off again) and the
// tooth editor's add. Planned work of the same slot advances through the status change instead of being
// charted twice.

#include "core/errors/refusals.h"
#include "domain/entities/tooth_status.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/use_cases/chart/chart_presentation.h"
#include "domain/use_cases/chart/procedure_mapping.h"
#include "domain/use_cases/chart/tooth_chart.h"
#include "presentation/features/chart/bloc/odontogram_core.h"
#include "presentation/features/chart/rules/tooth_paint_plan.h"

#include <QSet>
#include <QUuid>

namespace orvik {

QList<ClinicalRecord> OdontogramCubit::Core::shownTwins(int tooth, const QString &surfaceId,
                                                       const QString &conditionCode, const QString &status) const
{
    QSet<QString> shown;
    for (const ClinicalRecord &r : ToothPaintPlan::of(tooth, state.records).records)
        shown.insert(r.id);
    const QString wanted = ToothStatus::normalize(status);
    QList<ClinicalRecord> twins;
    for (const ClinicalRecord &r : state.records)
        if (r.toothNumber == tooth && r.surfaceId == surfaceId && r.conditionCode == conditionCode
            && ToothStatus::normalize(r.status) == wanted && shown.contains(r.id))
            twins << r;
    return twins;
}

std::optional<ClinicalRecord> OdontogramCubit::Core::openTwin(int tooth, const QString &surfaceId,
                                                             const QString &conditionCode, const QString &status) const
{
    const QString wanted = ToothStatus::normalize(status);
    if (wanted != ToothStatus::inProgress && wanted != ToothStatus::completed)
        return std::nullopt;
    const QString procedure = procedureForCondition(conditionCode).code;
    // a treatment with a procedure of its own also advances a finding billed as that procedure
    const bool byProcedure = procedure != kNoProcedureCode && !ChartPresentation::isDiagnosis(conditionCode);
    std::optional<ClinicalRecord> pick;
    int pickRank = -1;
    for (const ClinicalRecord &r : state.records) {
        if (r.toothNumber != tooth || r.surfaceId != surfaceId)
            continue;
        const bool sameCode = r.conditionCode == conditionCode;
        if (!sameCode && !(byProcedure && procedureForCondition(r.conditionCode).code == procedure))
            continue;
        const QString s = ToothStatus::normalize(r.status);
        if (s != ToothStatus::planned && !(s == ToothStatus::inProgress && wanted == ToothStatus::completed))
            continue;
        const int rank = (s == ToothStatus::inProgress ? 2 : 0) + (sameCode ? 1 : 0);
        if (!pick || rank > pickRank || (rank == pickRank && r.dateRecorded > pick->dateRecorded)) {
            pick = r;
            pickRank = rank;
        }
    }
    return pick;
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::quickCharting(QString conditionCode, QString status,
                                                                    QString surfaceId, int tooth)
{
    auto self = shared_from_this();
    const QList<ClinicalRecord> twins = shownTwins(tooth, surfaceId, conditionCode, status);
    std::optional<ClinicalRecord> open;
    if (!twins.isEmpty()) {
        std::optional<ClinicalRecord> undone;
        for (const ClinicalRecord &r : twins)
            if (ToothStatus::normalize(r.status) != ToothStatus::completed)
                undone = r;
        // the same tap again takes it off; completed work is never taken off by a tap
        if (undone) {
            auto deleting = stores.records->deleteRecord(undone->id);
            co_await std::move(deleting);
            applyLocal(undone->id, std::nullopt);
            ChartWriteOutcome outcome{ChartWriteKind::saved};
            outcome.removed = undone;
            co_return outcome;
        }
        open = openTwin(tooth, surfaceId, conditionCode, status);
        if (!open)
            co_return ChartWriteOutcome::unchanged(twins.last());
    } else {
        if (!ToothChart::isReplacement(conditionCode) && ToothChart::wholeTooth(state.records, tooth).showsGap())
            co_return ChartWriteOutcome::refused(
                std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::toothGone)));
        open = openTwin(tooth, surfaceId, conditionCode, status);
        if (!open) {
            auto adding = addRecord(tooth, surfaceId, conditionCode, status);
            co_return co_await std::move(adding);
        }
    }
    auto changing = statusChange(*open, status, open->copyWith(conditionCode), false);
    co_return co_await std::move(changing);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::adding(QString conditionCode, QString status,
                                                             QString surfaceId, int tooth)
{
    auto self = shared_from_this();
    const QList<ClinicalRecord> twins = shownTwins(tooth, surfaceId, conditionCode, status);
    const std::optional<ClinicalRecord> open = openTwin(tooth, surfaceId, conditionCode, status);
    if (!twins.isEmpty() && (!open || ToothStatus::normalize(status) != ToothStatus::completed))
        co_return ChartWriteOutcome::unchanged(twins.last());
    if (!open) {
        auto adding = addRecord(tooth, surfaceId, conditionCode, status);
        co_return co_await std::move(adding);
    }
    auto changing = statusChange(*open, status, open->copyWith(conditionCode), false);
    co_return co_await std::move(changing);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::addRecord(int tooth, QString surfaceId, QString conditionCode,
                                                                QString status)
{
    auto self = shared_from_this();
    ClinicalRecord record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.patientId = patientId;
    record.toothNumber = tooth;
    record.surfaceId = surfaceId;
    record.conditionCode = conditionCode;
    record.status = status;
    record.dateRecorded = now();
    auto saving = stores.records->saveRecord(record);
    co_await std::move(saving);
    applyLocal(std::nullopt, record);
    ChartWriteOutcome outcome = ChartWriteOutcome::saved(record);
    // a record charted as completed retires what it treats, but completes no plan line: only advancing
    // planned work does
    if (ToothStatus::normalize(status) == ToothStatus::completed) {
        try {
            auto retiring = retireTreatedFindings(record);
            outcome.retired = co_await std::move(retiring);
        } catch (...) {
            outcome.planError = std::current_exception();
            outcome.retired.clear();
        }
    }
    co_return outcome;
}

} // namespace orvik
