#include "data/local/tables/rx_templates_table.h"

namespace orvik::db {

const TableDef &rxTemplatesTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("rx_templates"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("name")),
                text(QStringLiteral("medications_json")).withDefault(QStringLiteral("'[]'")),
                text(QStringLiteral("notes")).withDefault(QStringLiteral("''")),
                dateTime(QStringLiteral("created_at")),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("RxTemplateRow"),
    };
    return table;
}

} // namespace orvik::db
