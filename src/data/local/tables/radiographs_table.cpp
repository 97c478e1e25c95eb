#include "data/local/tables/radiographs_table.h"

namespace orvik::db {

const TableDef &radiographsTable()
{
    static const TableDef table{
        QStringLiteral("radiographs"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("type")).withDefault(QStringLiteral("'other'")),
            // tooth numbers joined by ","
            text(QStringLiteral("tooth_numbers")).orNull(),
            // this device's file; never sent to the backend
            text(QStringLiteral("local_path")).orNull(),
            text(QStringLiteral("remote_url")).orNull(),
            text(QStringLiteral("source")).withDefault(QStringLiteral("'import'")),
            dateTime(QStringLiteral("capture_date")),
            text(QStringLiteral("note")).orNull(),
            // the three JSON texts below are opaque to the table
            text(QStringLiteral("ai_findings")).orNull(),
            text(QStringLiteral("image_edits")).orNull(),
            text(QStringLiteral("annotations")).orNull(),
            real(QStringLiteral("pixel_spacing_mm")).orNull(),
            text(QStringLiteral("calibration_source")).orNull(),
            dateTime(QStringLiteral("patient_moved_at")).orNull(),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
