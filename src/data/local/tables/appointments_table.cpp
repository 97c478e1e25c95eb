#include "data/local/tables/appointments_table.h"

namespace orvik::db {

const TableDef &appointmentsTable()
{
    static const TableDef table{
        QStringLiteral("appointments"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            dateTime(QStringLiteral("start_time")),
            dateTime(QStringLiteral("end_time")),
            text(QStringLiteral("operatory_id")),
            text(QStringLiteral("notes")).orNull(),
            // legacy status text ("Scheduled", "No-Show", ...), kept beside the canonical visit_status
            text(QStringLiteral("status")).withDefault(QStringLiteral("'Scheduled'")),
            text(QStringLiteral("visit_status")).withDefault(QStringLiteral("'scheduled'")),
            text(QStringLiteral("confirmation_status")).withDefault(QStringLiteral("'unconfirmed'")),
            dateTime(QStringLiteral("arrived_at")).orNull(),
            text(QStringLiteral("provider_id")).orNull(),
            text(QStringLiteral("plan_id")).orNull(),
            integer(QStringLiteral("visit_number")).orNull(),
            text(QStringLiteral("series_id")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("created_at")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

const std::vector<IndexDef> &appointmentsIndexes()
{
    static const std::vector<IndexDef> indexes{
        {QStringLiteral("appointments_patient_id"), QStringLiteral("appointments"), {QStringLiteral("patient_id")}},
        {QStringLiteral("appointments_start_time"), QStringLiteral("appointments"), {QStringLiteral("start_time")}},
    };
    return indexes;
}

} // namespace orvik::db
