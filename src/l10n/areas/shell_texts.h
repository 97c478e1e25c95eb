#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the application shell: the router's own pages, the patient-picker prompts and the reminder alarms.
// The texts of shell_texts.def; a source that shows only these includes this header, not the whole catalogue.
class ShellTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/shell_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const ShellTexts> of(const QObject *context);

protected:
    explicit ShellTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
