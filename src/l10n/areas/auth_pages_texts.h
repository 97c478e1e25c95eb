#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the entry pages around signing in: the e-mail code, the reset with a recovery code and the
// forced password change.
// The texts of auth_pages_texts.def; a source that shows only these includes this header, not the whole catalogue.
class AuthPagesTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/auth_pages_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const AuthPagesTexts> of(const QObject *context);

protected:
    explicit AuthPagesTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
