#include "l10n/areas/update_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(UpdateTexts, name, params, english, persian)
#include "l10n/areas/update_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
