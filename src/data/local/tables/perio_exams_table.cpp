#include "data/local/tables/perio_exams_table.h"

namespace orvik::db {

const TableDef &perioExamsTable()
{
    static const TableDef table{
        QStringLiteral("perio_exams"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            dateTime(QStringLiteral("date_recorded")),
            text(QStringLiteral("examiner_id")).orNull(),
            // kept on the device, filled from pulled rows, never sent
            text(QStringLiteral("created_by")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
