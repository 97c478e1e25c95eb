#include "data/local/tables/treatment_plans_table.h"

namespace orvik::db {

const TableDef &treatmentPlansTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("treatment_plans"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                dateTime(QStringLiteral("plan_date")),
                // "Proposed", "Accepted", "In-Progress" or "Completed", compared exactly as written
                text(QStringLiteral("status")).withDefault(QStringLiteral("'Proposed'")),
                real(QStringLiteral("total_estimate")).withDefault(QStringLiteral("0.0")),
                text(QStringLiteral("notes")).orNull(),
                dateTime(QStringLiteral("created_at")),
                text(QStringLiteral("created_by")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("TreatmentPlanRow"),
    };
    return table;
}

} // namespace orvik::db
