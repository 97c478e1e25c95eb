#include "l10n/areas/worklist_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(WorklistTexts, name, params, english, persian)
#include "l10n/areas/worklist_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
