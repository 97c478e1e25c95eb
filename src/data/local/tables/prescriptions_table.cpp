#include "data/local/tables/prescriptions_table.h"

namespace orvik::db {

const TableDef &prescriptionsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("prescriptions"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                dateTime(QStringLiteral("date")),
                text(QStringLiteral("medications_json")),
                text(QStringLiteral("notes")).orNull(),
                text(QStringLiteral("doctor_name")),
                // kept on this device only
                text(QStringLiteral("created_by")).orNull(),
                text(QStringLiteral("images_json")).withDefault(QStringLiteral("'[]'")),
                // a row inserted without a status is a signed prescription
                text(QStringLiteral("status")).withDefault(QStringLiteral("'signed'")),
                dateTime(QStringLiteral("signed_at")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("PrescriptionRow"),
    };
    return table;
}

} // namespace orvik::db
