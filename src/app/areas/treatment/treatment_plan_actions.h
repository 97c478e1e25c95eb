#pragma once

#include "presentation/features/treatment_plan/bloc/treatment_plan_bloc.h"

namespace orvik {

// The treatment plan holder's stores and writers from the service registry.
TreatmentPlanActions treatmentPlanActions();

} // namespace orvik
