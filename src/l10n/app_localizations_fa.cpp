#include "l10n/app_localizations_fa.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE(AppLocalizationsFa, fa, name, params, persian)
#include "l10n/areas/all_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
