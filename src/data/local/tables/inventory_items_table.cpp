#include "data/local/tables/inventory_items_table.h"

namespace orvik::db {

const TableDef &inventoryItemsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("inventory_items"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("name")),
                // a cache of the stock ledger, never sent to the backend
                integer(QStringLiteral("quantity")).withDefault(QStringLiteral("0")),
                integer(QStringLiteral("reorder_level")).withDefault(QStringLiteral("0")),
                text(QStringLiteral("unit")).withDefault(QStringLiteral("''")),
                text(QStringLiteral("note")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("InventoryItemRow"),
    };
    return table;
}

} // namespace orvik::db
