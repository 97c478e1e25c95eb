#include "l10n/areas/imaging_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(ImagingTexts, name, params, english, persian)
#include "l10n/areas/imaging_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
