#include "presentation/router/unavailable_page.h"

#include "l10n/app_localizations.h"

namespace orvik {

UnavailablePage::UnavailablePage(const PageArguments &arguments, QWidget *parent)
    : MessagePage(
        [](const AppLocalizations &l10n) {
            return Texts{l10n.screenUnavailableTitle(), l10n.screenUnavailableBody(), {}};
        },
        arguments.location, parent),
      pageClass_(arguments.pageClass), location_(arguments.location)
{
    setObjectName(QStringLiteral("unavailablePage"));
}

void UnavailablePage::updateArguments(const PageArguments &arguments)
{
    location_ = arguments.location;
    setDetail(location_);
}

} // namespace orvik
