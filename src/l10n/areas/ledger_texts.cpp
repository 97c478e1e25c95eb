#include "l10n/areas/ledger_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(LedgerTexts, name, params, english, persian)
#include "l10n/areas/ledger_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
