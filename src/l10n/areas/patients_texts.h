#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of patients: their recorded sex, the directory, tags, the status chip and the import.
// The texts of patients_texts.def; a source that shows only these includes this header, not the whole catalogue.
class PatientsTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/patients_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const PatientsTexts> of(const QObject *context);

protected:
    explicit PatientsTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
