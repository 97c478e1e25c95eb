#include "l10n/areas/alert_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(AlertTexts, name, params, english, persian)
#include "l10n/areas/alert_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
