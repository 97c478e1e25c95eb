#include "presentation/shared/force_update_page.h"

#include "l10n/app_localizations.h"

#include <QCoreApplication>

namespace orvik {

ForceUpdatePage::ForceUpdatePage(QWidget *parent)
    : MessagePage(
        [](const AppLocalizations &l10n) {
            return Texts{l10n.updateRequiredTitle(), l10n.updateRequiredBody(), {}};
        },
        QCoreApplication::applicationVersion(), parent)
{
    setObjectName(QStringLiteral("forceUpdatePage"));
}

} // namespace orvik
