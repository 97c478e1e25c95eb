#include "data/local/tables/pathology_cases_table.h"

namespace orvik::db {

const TableDef &pathologyCasesTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("pathology_cases"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                text(QStringLiteral("clinical_note")).orNull(),
                text(QStringLiteral("reason_for_study")).orNull(),
                text(QStringLiteral("patient_age")).orNull(),
                text(QStringLiteral("patient_sex")).orNull(),
                text(QStringLiteral("result_text")).orNull(),
                text(QStringLiteral("findings")).orNull(),
                text(QStringLiteral("impression")).orNull(),
                text(QStringLiteral("differential_json")).orNull(),
                text(QStringLiteral("recommendations")).orNull(),
                // JSON array of images; an "http" file path is uploaded, any other is a local copy awaiting upload
                text(QStringLiteral("images_json")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("created_at")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("PathologyCaseRow"),
    };
    return table;
}

} // namespace orvik::db
