#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the screen catalogue: the labels of the side rail, the command palette's screen entries and the
// patient profile's tiles, and the palette's search words that follow the language.
// The texts of catalogue_texts.def; a source that shows only these includes this header, not the whole catalogue.
class CatalogueTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/catalogue_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const CatalogueTexts> of(const QObject *context);

protected:
    explicit CatalogueTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
