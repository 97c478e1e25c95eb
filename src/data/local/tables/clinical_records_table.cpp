#include "data/local/tables/clinical_records_table.h"

namespace orvik::db {

const TableDef &clinicalRecordsTable()
{
    static const TableDef table{
        QStringLiteral("clinical_records"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            integer(QStringLiteral("tooth_number")),
            text(QStringLiteral("surface_id")),
            text(QStringLiteral("condition_code")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'EXISTING'")),
            dateTime(QStringLiteral("date_recorded")),
            text(QStringLiteral("notes")).orNull(),
            // kept on the device, filled from pulled rows, never sent
            text(QStringLiteral("created_by")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            // the two later columns sit after `deleted`, where the upgrade steps appended them
            dateTime(QStringLiteral("removed_at")).orNull(),
            dateTime(QStringLiteral("established_at")).orNull(),
        },
    };
    return table;
}

} // namespace orvik::db
