#include "data/local/tables/communication_log_table.h"

namespace orvik::db {

const TableDef &communicationLogTable()
{
    static const TableDef table{
        QStringLiteral("communication_log"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("channel")),
            text(QStringLiteral("subject")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("body")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'sent'")),
            dateTime(QStringLiteral("sent_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
