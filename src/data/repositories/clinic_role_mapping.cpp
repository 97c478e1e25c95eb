#include "data/repositories/clinic_role_mapping.h"

#include "data/local/session/capabilities.h"

namespace orvik::clinic_role_mapping {

ClinicRole toEntity(const db::TableRow &row)
{
    ClinicRole r;
    r.id = row.text(QStringLiteral("id"));
    r.role = row.text(QStringLiteral("role"));
    r.permissions = parseCapabilities(QJsonValue(row.text(QStringLiteral("permissions_json"))));
    r.deleted = row.boolean(QStringLiteral("deleted"));
    return r;
}

QString permissionsText(const QJsonValue &permissions)
{
    if (permissions.isString() && !permissions.toString().isEmpty())
        return permissions.toString();
    if (permissions.isObject())
        return capabilitiesJson(parseCapabilities(permissions));
    return QStringLiteral("{}");
}

QString roleRowId(const QString &clinicId, const QString &role)
{
    return clinicId + u':' + role;
}

} // namespace orvik::clinic_role_mapping
