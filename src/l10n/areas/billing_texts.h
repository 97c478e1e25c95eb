#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of patient accounts, insurance coverages and claims.
// The texts of billing_texts.def; a source that shows only these includes this header, not the whole catalogue.
class BillingTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/billing_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const BillingTexts> of(const QObject *context);

protected:
    explicit BillingTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
