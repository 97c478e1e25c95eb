#include "data/local/tables/treatment_plan_items_table.h"

namespace orvik::db {

const TableDef &treatmentPlanItemsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("treatment_plan_items"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("plan_id")),
                integer(QStringLiteral("tooth_number")).orNull(),
                text(QStringLiteral("procedure_code")),
                text(QStringLiteral("description")),
                real(QStringLiteral("fee")).withDefault(QStringLiteral("0.0")),
                text(QStringLiteral("status")).withDefault(QStringLiteral("'Planned'")),
                integer(QStringLiteral("sequence_order")).withDefault(QStringLiteral("0")),
                // any stored value other than "Accepted" or "Declined" reads as undecided
                text(QStringLiteral("acceptance")).withDefault(QStringLiteral("'Undecided'")),
                integer(QStringLiteral("visit_number")).withDefault(QStringLiteral("1")),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("TreatmentPlanItemRow"),
    };
    return table;
}

} // namespace orvik::db
