#include "data/local/tables/form_templates_table.h"

namespace orvik::db {

const TableDef &formTemplatesTable()
{
    static const TableDef table{
        QStringLiteral("form_templates"),
        {
            text(QStringLiteral("id")),
            // A built-in template's code, or "custom_<creation ms>".
            text(QStringLiteral("code")),
            text(QStringLiteral("category")).withDefault(QStringLiteral("'custom'")),
            text(QStringLiteral("title_en")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("title_fa")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("description_en")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("description_fa")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("fields_json")).withDefault(QStringLiteral("'[]'")),
            boolean(QStringLiteral("recommended")).withDefault(QStringLiteral("0")),
            boolean(QStringLiteral("requires_signature")).withDefault(QStringLiteral("1")),
            boolean(QStringLiteral("built_in")).withDefault(QStringLiteral("0")),
            boolean(QStringLiteral("active")).withDefault(QStringLiteral("1")),
            integer(QStringLiteral("sort_order")).withDefault(QStringLiteral("0")),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
