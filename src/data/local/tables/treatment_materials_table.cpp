#include "data/local/tables/treatment_materials_table.h"

namespace orvik::db {

const TableDef &treatmentMaterialsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("treatment_materials"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("plan_item_id")),
                text(QStringLiteral("item_id")),
                text(QStringLiteral("item_name")),
                integer(QStringLiteral("qty")).withDefault(QStringLiteral("1")),
                text(QStringLiteral("unit")).withDefault(QStringLiteral("''")),
                integer(QStringLiteral("consumed_qty")).withDefault(QStringLiteral("0")),
                // set while the material counts as consumed
                dateTime(QStringLiteral("consumed_at")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("TreatmentMaterialRow"),
    };
    return table;
}

} // namespace orvik::db
