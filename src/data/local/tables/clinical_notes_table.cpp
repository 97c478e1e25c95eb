#include "data/local/tables/clinical_notes_table.h"

namespace orvik::db {

const TableDef &clinicalNotesTable()
{
    static const TableDef table{
        QStringLiteral("clinical_notes"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            dateTime(QStringLiteral("date")),
            text(QStringLiteral("subjective")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("objective")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("assessment")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("plan")).withDefault(QStringLiteral("''")),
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
