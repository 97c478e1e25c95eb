#include "app/areas/treatment/treatment_plan_actions.h"

#include "core/di/service_locator.h"
#include "data/services/material_stock_service.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/treatment_material_repository.h"
#include "domain/repositories/treatment_plan_repository.h"

namespace orvik {

TreatmentPlanActions treatmentPlanActions()
{
    TreatmentPlanActions actions;
    actions.plans = sl().get<TreatmentPlanRepository>();
    actions.materials = sl().get<TreatmentMaterialRepository>();
    actions.appointments = sl().get<AppointmentRepository>();
    actions.stock = sl().get<MaterialStockService>();
    actions.completions = sl().get<PlanCompletionWriter>();
    actions.writeBlocker = &planWriteBlocker;
    return actions;
}

} // namespace orvik
