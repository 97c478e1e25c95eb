#pragma once

#include "core/async/clock.h"
#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/clinical_record.h"
#include "presentation/features/treatment_plan/rules/material_picks.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicalRecordRepository;
class TreatmentMaterialRepository;
class TreatmentPlanRepository;

// What generating a plan from the chart did: lines added, planned findings left out (already treated on the
// chart or already on an open plan), those treated on the chart, and the new plan (none when nothing was added).
struct PlanGeneration {
    int added = 0;
    int skipped = 0;
    int treated = 0;
    std::optional<QString> planId;
};

struct PlanGenerationStores {
    std::shared_ptr<TreatmentPlanRepository> plans;
    std::shared_ptr<ClinicalRecordRepository> records; // none: the live chart reads as empty
    std::shared_ptr<TreatmentMaterialRepository> materials; // none: no materials are attached
    // Default: the applied clinic configuration's.
    std::function<ProcedureCatalog()> catalog;
    // Default: rememberedPicksFor.
    std::function<QCoro::Task<QList<MaterialPick>>(QString procedureCode)> rememberedPicks;
    Clock *clock = &Clock::system();
};

// A "Proposed" plan with one line per planned finding that nothing on the chart treats and no open plan line
// covers, each with the materials last used with its procedure. Throws the guard's refusal and the stores'
// errors; a line that fails to save takes the half-built plan away again.
QCoro::Task<PlanGeneration> generatePlanFromChart(PlanGenerationStores stores, QString patientId,
                                                  QList<ClinicalRecord> findings);

} // namespace orvik
