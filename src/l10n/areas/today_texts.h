#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the Today page, its insurance-expiring sheet and the day sheet.
// The texts of today_texts.def; a source that shows only these includes this header, not the whole catalogue.
class TodayTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/today_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const TodayTexts> of(const QObject *context);

protected:
    explicit TodayTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
