#include "data/local/tables/reminders_table.h"

namespace orvik::db {

const TableDef &remindersTable()
{
    static const TableDef table{
        QStringLiteral("reminders"),
        {
            text(QStringLiteral("id")),
            // empty for a reminder that concerns no patient
            text(QStringLiteral("patient_id")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("type")).withDefault(QStringLiteral("'custom'")),
            text(QStringLiteral("title")),
            dateTime(QStringLiteral("due_date")),
            text(QStringLiteral("channel")).withDefault(QStringLiteral("'notification'")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'pending'")),
            text(QStringLiteral("note")).orNull(),
            text(QStringLiteral("related_id")).orNull(),
            // this device's own record of the e-mail; never sent to the backend
            dateTime(QStringLiteral("email_sent_at")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
