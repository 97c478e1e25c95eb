#include "data/local/tables/families_table.h"

namespace orvik::db {

const TableDef &familiesTable()
{
    static const TableDef table{
        QStringLiteral("families"),
        {
            text(QStringLiteral("id")),
            // refers to patients.id, deliberately without a foreign key
            text(QStringLiteral("head_of_household_patient_id")).orNull(),
            // kept at its insert default; neither written nor read by the store
            real(QStringLiteral("account_balance")).withDefault(QStringLiteral("0.0")),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
