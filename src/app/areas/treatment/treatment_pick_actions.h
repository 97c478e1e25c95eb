#pragma once

#include "presentation/features/treatment_plan/widgets/completion_sheets.h"
#include "presentation/features/treatment_plan/widgets/procedure_picker.h"

namespace orvik {

// The procedure picker over the registered stores, the applied configuration and the member's rights.
ProcedurePickerActions procedurePickerActions();
// The completion and materials sheets of a line, over the same stores.
LineMaterialsInput lineMaterialsInput(TreatmentPlanItem line, QList<TreatmentMaterial> saved, QString name);

} // namespace orvik
