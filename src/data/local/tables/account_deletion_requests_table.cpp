#include "data/local/tables/account_deletion_requests_table.h"

namespace orvik::db {

const TableDef &accountDeletionRequestsTable()
{
    static const TableDef table{
        QStringLiteral("account_deletion_requests"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("clinic_id")),
            text(QStringLiteral("requested_by")).orNull(),
            text(QStringLiteral("reason")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("contact")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'pending'")),
            // The review columns are set on the backend only.
            text(QStringLiteral("reviewed_by")).orNull(),
            dateTime(QStringLiteral("reviewed_at")).orNull(),
            text(QStringLiteral("review_note")).orNull(),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_name")).withDefault(QStringLiteral("''")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
