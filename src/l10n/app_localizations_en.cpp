#include "l10n/app_localizations_en.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE(AppLocalizationsEn, en, name, params, english)
#include "l10n/areas/all_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
