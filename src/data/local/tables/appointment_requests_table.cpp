#include "data/local/tables/appointment_requests_table.h"

namespace orvik::db {

const TableDef &appointmentRequestsTable()
{
    static const TableDef table{
        QStringLiteral("appointment_requests"),
        {
            text(QStringLiteral("id")),
            // empty when the request has no patient record (contact_name/contact_info name the person)
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("reason")).withDefault(QStringLiteral("''")),
            dateTime(QStringLiteral("preferred_date")).orNull(),
            text(QStringLiteral("preferred_window")).withDefault(QStringLiteral("'any'")),
            text(QStringLiteral("priority")).withDefault(QStringLiteral("'normal'")),
            text(QStringLiteral("notes")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'waiting'")),
            text(QStringLiteral("source")).withDefault(QStringLiteral("'staff'")),
            text(QStringLiteral("contact_name")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("contact_info")).withDefault(QStringLiteral("''")),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
