#include "presentation/features/providers/rules/provider_rules.h"

#include <QUuid>

namespace orvik {

QString providerInitial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // a letter outside the basic plane is two code units
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

ProviderDraft providerDraftOf(const std::optional<Provider> &provider)
{
    if (!provider)
        return {};
    return ProviderDraft{provider->name, provider->title, provider->colorValue, provider->active};
}

std::optional<Provider> providerFromDraft(const ProviderDraft &draft, const QString &id)
{
    const QString name = draft.name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    Provider provider;
    provider.id = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
    provider.name = name;
    provider.title = draft.title.trimmed();
    provider.colorValue = draft.colour;
    provider.active = draft.active;
    return provider;
}

} // namespace orvik
