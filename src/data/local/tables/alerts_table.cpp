#include "data/local/tables/alerts_table.h"

namespace orvik::db {

const TableDef &alertsTable()
{
    static const TableDef table{
        QStringLiteral("alerts"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("kind")),
            text(QStringLiteral("dedupe_key")),
            text(QStringLiteral("entity_id")).orNull(),
            text(QStringLiteral("patient_id")).orNull(),
            text(QStringLiteral("label")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("args_json")).withDefault(QStringLiteral("'{}'")),
            dateTime(QStringLiteral("raised_at")),
            // NULL while the alert is open.
            dateTime(QStringLiteral("resolved_at")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
