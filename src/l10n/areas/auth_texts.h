#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of signing in: the sign-in page, the language choice and the sign-in failures shown there.
// The texts of auth_texts.def; a source that shows only these includes this header, not the whole catalogue.
class AuthTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/auth_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const AuthTexts> of(const QObject *context);

protected:
    explicit AuthTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
