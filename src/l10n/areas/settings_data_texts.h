#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the clinic settings page's cards that act at once: crash reports, the demo patient, sample
// data, the export and the account deletion request.
// The texts of settings_data_texts.def; a source that shows only these includes this header, not the whole catalogue.
class SettingsDataTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/settings_data_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const SettingsDataTexts> of(const QObject *context);

protected:
    explicit SettingsDataTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
