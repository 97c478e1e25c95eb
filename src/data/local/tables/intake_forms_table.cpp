#include "data/local/tables/intake_forms_table.h"

namespace orvik::db {

const TableDef &intakeFormsTable()
{
    static const TableDef table{
        QStringLiteral("intake_forms"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("chief_complaint")).withDefault(QStringLiteral("''")),
            // A JSON array of condition codes.
            text(QStringLiteral("conditions_json")).withDefault(QStringLiteral("'[]'")),
            text(QStringLiteral("medications")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("allergies")).withDefault(QStringLiteral("''")),
            boolean(QStringLiteral("is_smoker")).withDefault(QStringLiteral("0")),
            boolean(QStringLiteral("is_pregnant")).withDefault(QStringLiteral("0")),
            text(QStringLiteral("notes")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'draft'")),
            dateTime(QStringLiteral("signed_at")).orNull(),
            text(QStringLiteral("signer_name")).orNull(),
            // Device-local; a pulled row keeps the local value.
            text(QStringLiteral("signature_path")).orNull(),
            text(QStringLiteral("signature_url")).orNull(),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
