#include "data/local/tables/payment_requests_table.h"

namespace orvik::db {

const TableDef &paymentRequestsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("payment_requests"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                real(QStringLiteral("amount")),
                text(QStringLiteral("reference")),
                text(QStringLiteral("note")).withDefault(QStringLiteral("''")),
                text(QStringLiteral("status")).withDefault(QStringLiteral("'pending'")),
                text(QStringLiteral("ledger_entry_id")).orNull(),
                dateTime(QStringLiteral("created_at")),
                dateTime(QStringLiteral("emailed_at")).orNull(),
                dateTime(QStringLiteral("paid_at")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("PaymentRequestRow"),
    };
    return table;
}

} // namespace orvik::db
