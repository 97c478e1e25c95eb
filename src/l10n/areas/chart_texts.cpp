#include "l10n/areas/chart_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(ChartTexts, name, params, english, persian)
#include "l10n/areas/chart_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
