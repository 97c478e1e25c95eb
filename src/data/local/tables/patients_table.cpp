#include "data/local/tables/patients_table.h"

namespace orvik::db {

const TableDef &patientsTable()
{
    static const TableDef table{
        QStringLiteral("patients"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("first_name")),
            text(QStringLiteral("last_name")),
            dateTime(QStringLiteral("date_of_birth")).orNull(),
            text(QStringLiteral("sex")).orNull(),
            text(QStringLiteral("phone_number")).orNull(),
            text(QStringLiteral("email")).orNull(),
            text(QStringLiteral("telegram_handle")).orNull(),
            // refers to families.id, deliberately without a foreign key
            text(QStringLiteral("family_id")).orNull(),
            text(QStringLiteral("medical_history_notes")).orNull(),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'active'")),
            text(QStringLiteral("photo_key")).orNull(),
            text(QStringLiteral("photo_url")).orNull(),
            text(QStringLiteral("national_id")).orNull(),
            text(QStringLiteral("preferred_name")).orNull(),
            text(QStringLiteral("referral_source")).orNull(),
            text(QStringLiteral("emergency_contact_name")).orNull(),
            text(QStringLiteral("emergency_contact_relation")).orNull(),
            text(QStringLiteral("emergency_contact_phone")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("created_at")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
