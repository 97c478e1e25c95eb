#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of a patient's payment requests page and its dialogs.
// The texts of payment_requests_texts.def; a source that shows only these includes this header, not the whole catalogue.
class PaymentRequestsTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/payment_requests_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const PaymentRequestsTexts> of(const QObject *context);

protected:
    explicit PaymentRequestsTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
