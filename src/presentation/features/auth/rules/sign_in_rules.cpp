#include "presentation/features/auth/rules/sign_in_rules.h"

#include "l10n/app_localizations.h"

namespace orvik {

QString identifierProblem(const QString &typed, const AppLocalizations &texts)
{
    const QString identifier = typed.trimmed();
    if (identifier.isEmpty())
        return texts.signInIdentifierRequired();
    if (identifier.contains(QLatin1Char('@')) && !identifier.contains(QLatin1Char('.')))
        return texts.signInEmailInvalid();
    return {};
}

QString passwordProblem(const QString &typed, const AppLocalizations &texts)
{
    return typed.isEmpty() ? texts.signInPasswordRequired() : QString();
}

} // namespace orvik
