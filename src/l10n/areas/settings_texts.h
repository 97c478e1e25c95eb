#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the clinic administration: the admin shell and the clinic settings page.
// The texts of settings_texts.def; a source that shows only these includes this header, not the whole catalogue.
class SettingsTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/settings_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const SettingsTexts> of(const QObject *context);

protected:
    explicit SettingsTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
