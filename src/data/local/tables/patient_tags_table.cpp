#include "data/local/tables/patient_tags_table.h"

namespace orvik::db {

const TableDef &patientTagsTable()
{
    static const TableDef table{
        QStringLiteral("patient_tags"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            // not unique per patient: keeping a patient's labels apart is the callers' task
            text(QStringLiteral("label")),
            text(QStringLiteral("color")).orNull(),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
