#include "data/local/tables/alert_receipts_table.h"

namespace orvik::db {

const TableDef &alertReceiptsTable()
{
    static const TableDef table{
        QStringLiteral("alert_receipts"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("alert_id")),
            text(QStringLiteral("user_id")),
            // Times, not flags: they are judged against the alert's current raising.
            dateTime(QStringLiteral("read_at")).orNull(),
            dateTime(QStringLiteral("dismissed_at")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
