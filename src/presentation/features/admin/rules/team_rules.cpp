#include "presentation/features/admin/rules/team_rules.h"

#include "presentation/shared/chrome/brand_mark.h"

namespace orvik {

QString memberLabel(const AppLocalizations &texts, const ClinicMember &member,
                    const QHash<QString, QString> &providerNames)
{
    const QString name = member.displayName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    const QString providerId = member.providerId.value_or(QString());
    if (!providerId.isEmpty()) {
        const QString provider = providerNames.value(providerId).trimmed();
        if (!provider.isEmpty())
            return provider;
    }
    return rudodazaRoleLabel(texts, member.role);
}

} // namespace orvik
