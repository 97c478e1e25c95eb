#include "l10n/app_localizations_delegate.h"

namespace orvik {

bool AppLocalizationsDelegate::isSupported(const QLocale &locale) const
{
    return locale.language() == QLocale::English || locale.language() == QLocale::Persian;
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const QLocale &locale) const
{
    return lookupAppLocalizations(locale);
}

} // namespace orvik
