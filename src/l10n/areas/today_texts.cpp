#include "l10n/areas/today_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(TodayTexts, name, params, english, persian)
#include "l10n/areas/today_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
