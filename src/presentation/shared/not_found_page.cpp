#include "presentation/shared/not_found_page.h"

#include "l10n/app_localizations.h"

namespace orvik {

NotFoundPage::NotFoundPage(QString path, QWidget *parent)
    : MessagePage(
        [](const AppLocalizations &l10n) {
            return Texts{l10n.notFoundTitle(), l10n.notFoundBody(), l10n.notFoundGoHome()};
        },
        path, parent),
      path_(std::move(path))
{
    setObjectName(QStringLiteral("notFoundPage"));
    connect(this, &MessagePage::actionTriggered, this, &NotFoundPage::homeRequested);
}

} // namespace orvik
