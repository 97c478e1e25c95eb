#include "data/local/tables/patients_table.h"

namespace orvik::db {

const TableDef &patientsTable()
{
    static const TableDef table{
        QStringLiteral("patients"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("first_name")),
            text(QStringLiteral("last_name")),
            dateTime(QStringLiteral("date_of_birth")).orNull(),
            // ... the rest of the columns, in the Part's order
        },
    };
    return table;
}

} // namespace orvik::db
