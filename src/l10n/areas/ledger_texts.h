#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of a patient's ledger.
// The texts of ledger_texts.def; a source that shows only these includes this header, not the whole catalogue.
class LedgerTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/ledger_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const LedgerTexts> of(const QObject *context);

protected:
    explicit LedgerTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
