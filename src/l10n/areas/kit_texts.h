#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the shared controls: visit-status labels, failure notices, the recurring badge, the signature pad.
// The texts of kit_texts.def; a source that shows only these includes this header, not the whole catalogue.
class KitTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/kit_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const KitTexts> of(const QObject *context);

protected:
    explicit KitTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
