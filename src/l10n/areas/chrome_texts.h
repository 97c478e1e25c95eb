#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the application's frames: the account menu, the navigation shell and the page scaffolds.
// The texts of chrome_texts.def; a source that shows only these includes this header, not the whole catalogue.
class ChromeTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/chrome_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const ChromeTexts> of(const QObject *context);

protected:
    explicit ChromeTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
