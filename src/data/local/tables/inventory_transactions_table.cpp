#include "data/local/tables/inventory_transactions_table.h"

namespace orvik::db {

const TableDef &inventoryTransactionsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("inventory_transactions"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("item_id")),
                integer(QStringLiteral("delta")),
                // as its writer computed it; stock is always summed from the deltas
                integer(QStringLiteral("resulting_qty")),
                text(QStringLiteral("reason")).withDefault(QStringLiteral("'adjust'")),
                text(QStringLiteral("note")).orNull(),
                dateTime(QStringLiteral("at")),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("InventoryTransactionRow"),
    };
    return table;
}

} // namespace orvik::db
