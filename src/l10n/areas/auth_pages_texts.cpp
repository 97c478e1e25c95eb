#include "l10n/areas/auth_pages_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(AuthPagesTexts, name, params, english, persian)
#include "l10n/areas/auth_pages_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
