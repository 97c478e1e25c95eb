#include "data/local/tables/dot_phrase_macros_table.h"

namespace orvik::db {

const TableDef &dotPhraseMacrosTable()
{
    static const TableDef table{
        QStringLiteral("dot_phrase_macros"),
        {
            text(QStringLiteral("id")),
            // deliberately not unique: two macros may share a token
            text(QStringLiteral("token")),
            text(QStringLiteral("expansion")).withDefault(QStringLiteral("''")),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
