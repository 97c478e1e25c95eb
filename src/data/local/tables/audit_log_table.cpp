#include "data/local/tables/audit_log_table.h"

namespace orvik::db {

const TableDef &auditLogTable()
{
    static const TableDef table{
        QStringLiteral("audit_log"),
        {
            text(QStringLiteral("id")),
            // The changed row's table, or "clinic_data" for an export.
            text(QStringLiteral("entity_table")),
            text(QStringLiteral("row_id")),
            text(QStringLiteral("operation")),
            text(QStringLiteral("user_id")).orNull(),
            dateTime(QStringLiteral("at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
