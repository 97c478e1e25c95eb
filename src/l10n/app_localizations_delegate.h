#pragma once

#include "l10n/app_localizations.h"

namespace orvik {

// The loader the root view installs for its locale, beside the toolkit's own catalogues.
class AppLocalizationsDelegate {
public:
    bool isSupported(const QLocale &locale) const;
    // Loading is immediate: the catalogues are compiled in.
    std::shared_ptr<const AppLocalizations> load(const QLocale &locale) const;
    bool shouldReload(const AppLocalizationsDelegate &) const { return false; }
};

} // namespace orvik
