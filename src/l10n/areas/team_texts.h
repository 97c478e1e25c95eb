#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the team tab, its dialogs and the permission words.
// The texts of team_texts.def; a source that shows only these includes this header, not the whole catalogue.
class TeamTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/team_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const TeamTexts> of(const QObject *context);

protected:
    explicit TeamTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
