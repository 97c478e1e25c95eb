#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Stored pictures, picture picking, the clinic's brand and colour cards, the booking link row and the
// link cards of the settings page.
// The texts of branding_texts.def; a source that shows only these includes this header, not the whole catalogue.
class BrandingTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/branding_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const BrandingTexts> of(const QObject *context);

protected:
    explicit BrandingTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
