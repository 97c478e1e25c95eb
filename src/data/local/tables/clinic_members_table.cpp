#include "data/local/tables/clinic_members_table.h"

namespace orvik::db {

const TableDef &clinicMembersTable()
{
    static const TableDef table{
        QStringLiteral("clinic_members"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("clinic_id")),
            // Empty text when the backend row carried no user.
            text(QStringLiteral("user_id")),
            text(QStringLiteral("role")).withDefault(QStringLiteral("'receptionist'")),
            boolean(QStringLiteral("is_owner")).withDefault(QStringLiteral("0")),
            boolean(QStringLiteral("is_provider")).withDefault(QStringLiteral("0")),
            text(QStringLiteral("provider_id")).orNull(),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'invited'")),
            // The member's own capability overrides, a JSON object text.
            text(QStringLiteral("capabilities")).withDefault(QStringLiteral("'{}'")),
            text(QStringLiteral("display_name")).orNull(),
            text(QStringLiteral("contact_phone")).orNull(),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
