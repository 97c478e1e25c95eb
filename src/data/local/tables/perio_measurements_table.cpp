#include "data/local/tables/perio_measurements_table.h"

namespace orvik::db {

const TableDef &perioMeasurementsTable()
{
    static const TableDef table{
        QStringLiteral("perio_measurements"),
        {
            text(QStringLiteral("id")),
            // links to perio_exams.id by value; no foreign key
            text(QStringLiteral("exam_id")),
            integer(QStringLiteral("tooth_number")),
            // the site columns hold compact JSON arrays, one element per site
            text(QStringLiteral("probing_depths_json")),
            text(QStringLiteral("bleeding_sites_json")),
            text(QStringLiteral("suppuration_sites_json")),
            text(QStringLiteral("recession_sites_json")).withDefault(QStringLiteral("'[0,0,0,0,0,0]'")),
            integer(QStringLiteral("mobility")).orNull(),
            integer(QStringLiteral("furcation")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
