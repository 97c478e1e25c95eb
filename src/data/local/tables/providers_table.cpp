#include "data/local/tables/providers_table.h"

namespace orvik::db {

const TableDef &providersTable()
{
    static const TableDef table{
        QStringLiteral("providers"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("name")),
            text(QStringLiteral("title")).withDefault(QStringLiteral("''")),
            // 32-bit ARGB; NULL means no colour of its own.
            integer(QStringLiteral("color_value")).orNull(),
            boolean(QStringLiteral("active")).withDefault(QStringLiteral("1")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
