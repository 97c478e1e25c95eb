#include "data/local/tables/lab_cases_table.h"

namespace orvik::db {

const TableDef &labCasesTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("lab_cases"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                text(QStringLiteral("lab_name")),
                dateTime(QStringLiteral("sent_date")),
                dateTime(QStringLiteral("expected_return_date")),
                text(QStringLiteral("status")).withDefault(QStringLiteral("'Sent'")),
                text(QStringLiteral("notes")).orNull(),
                dateTime(QStringLiteral("created_at")),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("LabCaseRow"),
    };
    return table;
}

} // namespace orvik::db
