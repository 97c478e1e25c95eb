#pragma once

#include "l10n/app_localizations.h"

namespace orvik {

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) { }

#define ORVIK_TEXT(name, params, en, fa) QString name(ORVIK_L10N_SIGNATURE(params)) const override;
#include "l10n/areas/all_texts.def"
#undef ORVIK_TEXT
};

} // namespace orvik
