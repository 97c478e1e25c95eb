#include "l10n/areas/treatment_plan_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(TreatmentPlanTexts, name, params, english, persian)
#include "l10n/areas/treatment_plan_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
