#include "data/local/tables/appointment_series_table.h"

namespace orvik::db {

const TableDef &appointmentSeriesTable()
{
    static const TableDef table{
        QStringLiteral("appointment_series"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("operatory_id")),
            text(QStringLiteral("provider_id")).orNull(),
            text(QStringLiteral("frequency")).withDefault(QStringLiteral("'weekly'")),
            integer(QStringLiteral("recur_interval")).withDefault(QStringLiteral("1")),
            integer(QStringLiteral("occurrence_count")).withDefault(QStringLiteral("1")),
            dateTime(QStringLiteral("start_date")),
            integer(QStringLiteral("duration_minutes")).withDefault(QStringLiteral("60")),
            text(QStringLiteral("notes")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("created_at")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
