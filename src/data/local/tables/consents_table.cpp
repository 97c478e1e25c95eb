#include "data/local/tables/consents_table.h"

namespace orvik::db {

const TableDef &consentsTable()
{
    static const TableDef table{
        QStringLiteral("consents"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("type")).withDefault(QStringLiteral("'general'")),
            text(QStringLiteral("title")),
            text(QStringLiteral("body")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'draft'")),
            dateTime(QStringLiteral("signed_at")).orNull(),
            text(QStringLiteral("signer_name")).orNull(),
            // Device-local; never sent to the backend.
            text(QStringLiteral("signature_path")).orNull(),
            text(QStringLiteral("signature_url")).orNull(),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
