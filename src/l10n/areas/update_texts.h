#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// The update prompt, the update control and the forced-update page.
// The texts of update_texts.def; a source that shows only these includes this header, not the whole catalogue.
class UpdateTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/update_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const UpdateTexts> of(const QObject *context);

protected:
    explicit UpdateTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
