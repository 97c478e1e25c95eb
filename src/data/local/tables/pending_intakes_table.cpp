#include "data/local/tables/pending_intakes_table.h"

namespace orvik::db {

const TableDef &pendingIntakesTable()
{
    static const TableDef table{
        QStringLiteral("pending_intakes"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("chief_complaint")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("conditions_json")).withDefault(QStringLiteral("'[]'")),
            text(QStringLiteral("medications")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("allergies")).withDefault(QStringLiteral("''")),
            boolean(QStringLiteral("is_smoker")).withDefault(QStringLiteral("0")),
            boolean(QStringLiteral("is_pregnant")).withDefault(QStringLiteral("0")),
            text(QStringLiteral("notes")).withDefault(QStringLiteral("''")),
            dateTime(QStringLiteral("submitted_at")),
            // An attached intake is kept, not deleted.
            boolean(QStringLiteral("attached")).withDefault(QStringLiteral("0")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
