#include "data/repositories/provider_mapping.h"

#include "data/local/tables/providers_table.h"

namespace orvik::provider_mapping {

Provider toEntity(const db::TableRow &row)
{
    Provider p;
    p.id = row.text(QStringLiteral("id"));
    p.name = row.text(QStringLiteral("name"));
    p.title = row.text(QStringLiteral("title"));
    if (const auto colour = row.integerOrNull(QStringLiteral("color_value")))
        p.colorValue = static_cast<std::uint32_t>(*colour);
    p.active = row.boolean(QStringLiteral("active"));
    return p;
}

db::Companion companionOf(const Provider &provider, const QString &clinicId)
{
    db::Companion c(db::providersTable());
    c.set(QStringLiteral("id"), provider.id);
    c.set(QStringLiteral("name"), provider.name);
    c.set(QStringLiteral("title"), provider.title);
    if (provider.colorValue)
        c.set(QStringLiteral("color_value"), qint64(*provider.colorValue));
    else
        c.setNull(QStringLiteral("color_value"));
    c.set(QStringLiteral("active"), provider.active);
    c.set(QStringLiteral("clinic_id"), clinicId);
    return c;
}

} // namespace orvik::provider_mapping
