#include "data/local/tables/radiograph_mounts_table.h"

namespace orvik::db {

const TableDef &radiographMountsTable()
{
    static const TableDef table{
        QStringLiteral("radiograph_mounts"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("template_id")),
            text(QStringLiteral("name")).orNull(),
            // JSON object from slot index (decimal text) to radiograph id
            text(QStringLiteral("slots")).withDefault(QStringLiteral("'{}'")),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
