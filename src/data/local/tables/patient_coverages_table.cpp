#include "data/local/tables/patient_coverages_table.h"

namespace orvik::db {

const TableDef &patientCoveragesTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("patient_coverages"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                text(QStringLiteral("payer_id")),
                text(QStringLiteral("payer_name_en")).withDefault(QStringLiteral("''")),
                text(QStringLiteral("payer_name_fa")).withDefault(QStringLiteral("''")),
                text(QStringLiteral("kind")).withDefault(QStringLiteral("'basic'")),
                text(QStringLiteral("member_id")).orNull(),
                text(QStringLiteral("policy_number")).orNull(),
                dateTime(QStringLiteral("expiry_date")).orNull(),
                real(QStringLiteral("annual_ceiling")).orNull(),
                text(QStringLiteral("notes")).orNull(),
                boolean(QStringLiteral("active")).withDefault(QStringLiteral("1")),
                boolean(QStringLiteral("covers_family")).withDefault(QStringLiteral("0")),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("PatientCoverageRow"),
    };
    return table;
}

} // namespace orvik::db
