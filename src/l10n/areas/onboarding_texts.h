#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the onboarding pages: creating or joining a clinic.
// The texts of onboarding_texts.def; a source that shows only these includes this header, not the whole catalogue.
class OnboardingTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/onboarding_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const OnboardingTexts> of(const QObject *context);

protected:
    explicit OnboardingTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
