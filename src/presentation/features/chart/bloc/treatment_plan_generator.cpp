#include "presentation/features/chart/bloc/treatment_plan_generator.h"

#include "core/logging/app_logger.h"
#include "data/local/config/clinic_config.h"
#include "domain/entities/tooth_status.h"
#include "domain/entities/treatment_plan.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/repositories/treatment_material_repository.h"
#include "domain/repositories/treatment_plan_repository.h"
#include "domain/use_cases/chart/chart_presentation.h"
#include "domain/use_cases/chart/procedure_mapping.h"
#include "domain/use_cases/chart/tooth_chart.h"
#include "domain/use_cases/chart/tooth_chart_reconciler.h"
#include "presentation/features/chart/bloc/chart_write.h"

#include <QHash>
#include <QUuid>

namespace orvik {

namespace {
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isTreatmentWork(const ClinicalRecord &r)
{
    const QString s = ToothStatus::normalize(r.status);
    return !ChartPresentation::isDiagnosis(r.conditionCode)
        && (s == ToothStatus::planned || s == ToothStatus::inProgress || s == ToothStatus::completed);
}

// Findings that treatment work on the chart or among the findings already takes care of are left out.
QList<ClinicalRecord> untreatedFindings(const QList<ClinicalRecord> &findings, const QList<ClinicalRecord> &chart)
{
    QList<ClinicalRecord> work;
    for (const QList<ClinicalRecord> *list : {&findings, &chart})
        for (const ClinicalRecord &r : *list)
            if (isTreatmentWork(r))
                work << r;
    QList<ClinicalRecord> untreated;
    for (const ClinicalRecord &finding : findings) {
        bool treated = false;
        if (ChartPresentation::isDiagnosis(finding.conditionCode)) {
            for (const ClinicalRecord &w : work) {
                if (w.id == finding.id)
                    continue;
                const bool relevant = ChartPresentation::isPending(w)
                    || ToothChart::effectiveDate(w) > ToothChart::effectiveDate(finding);
                if (relevant && ChartPresentation::treats(w, finding)) {
                    treated = true;
                    break;
                }
            }
        }
        if (!treated)
            untreated << finding;
    }
    return untreated;
}
} // namespace

QCoro::Task<PlanGeneration> generatePlanFromChart(PlanGenerationStores stores, QString patientId,
                                                  QList<ClinicalRecord> findings)
{
    PlanGeneration result;
    if (findings.isEmpty())
        co_return result;
    if (const std::exception_ptr refusal = chartWriteBlocker())
        std::rethrow_exception(refusal);
    if (!stores.catalog)
        stores.catalog = [] { return ClinicConfig::instance().procedureCatalog; };
    if (!stores.rememberedPicks)
        stores.rememberedPicks = [](QString code) { return rememberedPicksFor(std::move(code)); };

    auto readingPlans = stores.plans->getPlansForPatient(patientId);
    const QList<TreatmentPlan> plans = co_await std::move(readingPlans);
    QList<TreatmentPlanItem> lines;
    QHash<QString, QDateTime> createdAt;
    for (const TreatmentPlan &plan : plans) {
        createdAt.insert(plan.id, plan.createdAt);
        auto readingLines = stores.plans->getItemsForPlan(plan.id);
        lines << co_await std::move(readingLines);
    }
    QList<ClinicalRecord> chart;
    if (stores.records) {
        auto readingChart = stores.records->getRecordsForPatient(patientId);
        chart = co_await std::move(readingChart);
    }

    const QList<ClinicalRecord> untreated = untreatedFindings(findings, chart);
    const QList<ClinicalRecord> toAdd = ToothChartReconciler::findingsNotOnOpenPlan(untreated, lines, chart, createdAt);
    result.treated = static_cast<int>(findings.size() - untreated.size());
    result.skipped = static_cast<int>(findings.size() - toAdd.size());
    if (toAdd.isEmpty())
        co_return result;

    const QDateTime now = stores.clock->now().toLocalTime();
    TreatmentPlan plan;
    plan.id = newId();
    plan.patientId = patientId;
    plan.planDate = now;
    plan.status = QStringLiteral("Proposed");
    plan.totalEstimate = 0;
    plan.notes = QStringLiteral("Generated from odontogram");
    plan.createdAt = now;
    const ProcedureCatalog catalog = stores.catalog();
    QList<TreatmentPlanItem> added;
    std::exception_ptr failure;
    try {
        auto saving = stores.plans->savePlan(plan);
        co_await std::move(saving);
        for (qsizetype i = 0; i < toAdd.size(); ++i) {
            const ClinicalRecord &finding = toAdd[i];
            const ConditionProcedure procedure = procedureForCondition(finding.conditionCode);
            TreatmentPlanItem item;
            item.id = newId();
            item.planId = plan.id;
            item.toothNumber = finding.toothNumber;
            item.procedureCode = procedure.code;
            const auto entry = catalog.byCode(procedure.code);
            item.description = entry ? entry->nameEn
                                     : (procedure.description.isEmpty() ? procedure.code : procedure.description);
            item.fee = catalog.feeFor(procedure.code).value_or(0);
            item.status = QStringLiteral("Planned");
            item.sequenceOrder = static_cast<int>(i);
            item.acceptance = PlanItemAcceptance::undecided;
            item.visitNumber = 1;
            auto savingItem = stores.plans->savePlanItem(item);
            co_await std::move(savingItem);
            added << item;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            auto undoing = stores.plans->deletePlan(plan.id);
            co_await std::move(undoing);
        } catch (...) {
            // the first error is the one to report
        }
        std::rethrow_exception(failure);
    }

    if (stores.materials) {
        try {
            QHash<QString, QList<MaterialPick>> picksByCode;
            for (const TreatmentPlanItem &item : added) {
                if (!picksByCode.contains(item.procedureCode)) {
                    auto asking = stores.rememberedPicks(item.procedureCode);
                    picksByCode.insert(item.procedureCode, co_await std::move(asking));
                }
                for (const MaterialPick &pick : picksByCode.value(item.procedureCode)) {
                    const TreatmentMaterial material = materialOfPick(pick, item.id);
                    auto attaching = stores.materials->save(material);
                    co_await std::move(attaching);
                }
            }
        } catch (const std::exception &e) {
            AppLogger::warning(QStringLiteral("plan"),
                               QStringLiteral("remembered materials not attached: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            AppLogger::warning(QStringLiteral("plan"), QStringLiteral("remembered materials not attached: unknown"));
        }
    }
    result.added = static_cast<int>(added.size());
    result.planId = plan.id;
    co_return result;
}

} // namespace orvik
