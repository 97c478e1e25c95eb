#include "data/local/tables/devices_table.h"

namespace orvik::db {

const TableDef &devicesTable()
{
    static const TableDef table{
        QStringLiteral("devices"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("clinic_id")),
            text(QStringLiteral("user_id")),
            text(QStringLiteral("device_id")),
            text(QStringLiteral("platform")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("app_version")).orNull(),
            text(QStringLiteral("region")).orNull(),
            dateTime(QStringLiteral("first_seen")).orNull(),
            dateTime(QStringLiteral("last_seen")).orNull(),
            boolean(QStringLiteral("revoked")).withDefault(QStringLiteral("0")),
            // Shared by every row of one machine (several users, reinstalls).
            text(QStringLiteral("hw_id")).orNull(),
            boolean(QStringLiteral("blocked")).withDefault(QStringLiteral("0")),
            text(QStringLiteral("blocked_reason")).orNull(),
            text(QStringLiteral("display_name")).orNull(),
            dateTime(QStringLiteral("approved_at")).orNull(),
            dateTime(QStringLiteral("updated_at")),
            // Always false here: a row deleted on the backend is removed locally.
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
