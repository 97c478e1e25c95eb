#include "data/local/tables/member_doctor_links_table.h"

namespace orvik::db {

const TableDef &memberDoctorLinksTable()
{
    static const TableDef table{
        QStringLiteral("member_doctor_links"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("clinic_id")),
            text(QStringLiteral("member_id")),
            text(QStringLiteral("doctor_member_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
