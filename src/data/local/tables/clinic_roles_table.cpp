#include "data/local/tables/clinic_roles_table.h"

namespace orvik::db {

const TableDef &clinicRolesTable()
{
    static const TableDef table{
        QStringLiteral("clinic_roles"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("clinic_id")),
            text(QStringLiteral("role")),
            text(QStringLiteral("display_name")).orNull(),
            boolean(QStringLiteral("is_builtin")).withDefault(QStringLiteral("1")),
            // Capability name to true/false: the role's overrides of its built-in defaults.
            text(QStringLiteral("permissions_json")).withDefault(QStringLiteral("'{}'")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
