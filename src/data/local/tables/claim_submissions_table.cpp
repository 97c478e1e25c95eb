#include "data/local/tables/claim_submissions_table.h"

namespace orvik::db {

const TableDef &claimSubmissionsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("claim_submissions"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("claim_id")),
                text(QStringLiteral("payer")).withDefault(QStringLiteral("'tamin'")),
                // the insurer's answer columns are filled in by the backend
                text(QStringLiteral("submission_ref")).orNull(),
                dateTime(QStringLiteral("submitted_at")).orNull(),
                text(QStringLiteral("response_status")).withDefault(QStringLiteral("'pending'")),
                text(QStringLiteral("response_message")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("ClaimSubmissionRow"),
    };
    return table;
}

} // namespace orvik::db
