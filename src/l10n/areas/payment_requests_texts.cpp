#include "l10n/areas/payment_requests_texts.h"

namespace orvik {

#define ORVIK_TEXT(name, params, english, persian) ORVIK_L10N_DEFINE_AREA(PaymentRequestsTexts, name, params, english, persian)
#include "l10n/areas/payment_requests_texts.def"
#undef ORVIK_TEXT

} // namespace orvik
