#include "data/local/tables/patient_alerts_table.h"

namespace orvik::db {

const TableDef &patientAlertsTable()
{
    static const TableDef table{
        QStringLiteral("patient_alerts"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("label")),
            text(QStringLiteral("severity")).withDefault(QStringLiteral("'warning'")),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
