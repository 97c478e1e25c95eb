#include "data/local/tables/patient_documents_table.h"

namespace orvik::db {

const TableDef &patientDocumentsTable()
{
    static const TableDef table{
        QStringLiteral("patient_documents"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("title")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("category")).withDefault(QStringLiteral("'other'")),
            text(QStringLiteral("file_name")).withDefault(QStringLiteral("''")),
            // this device's copy; never sent, never overwritten by a pulled row
            text(QStringLiteral("local_path")).orNull(),
            text(QStringLiteral("remote_url")).orNull(),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
