#include "data/local/tables/etiology_cases_table.h"

namespace orvik::db {

const TableDef &etiologyCasesTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("etiology_cases"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                text(QStringLiteral("presenting_complaint")),
                text(QStringLiteral("history_json")).orNull(),
                text(QStringLiteral("medical_history")).orNull(),
                text(QStringLiteral("medications")).orNull(),
                text(QStringLiteral("allergies")).orNull(),
                text(QStringLiteral("result_text")).orNull(),
                text(QStringLiteral("images_json")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("created_at")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("EtiologyCaseRow"),
    };
    return table;
}

} // namespace orvik::db
