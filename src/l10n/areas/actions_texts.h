#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the shared front-desk actions (booking gate, payment, visit changes, record delete), the command
// palette and the AI feedback shared by the AI screens.
// The texts of actions_texts.def; a source that shows only these includes this header, not the whole catalogue.
class ActionsTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/actions_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const ActionsTexts> of(const QObject *context);

protected:
    explicit ActionsTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
