#include "data/local/tables/ledger_entries_table.h"

namespace orvik::db {

const TableDef &ledgerEntriesTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("ledger_entries"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                // "Charge", "Payment" or "Adjustment"; the sign of amount means something per type
                text(QStringLiteral("type")),
                real(QStringLiteral("amount")),
                dateTime(QStringLiteral("date")),
                text(QStringLiteral("description")),
                text(QStringLiteral("provider_id")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("LedgerEntryRow"),
    };
    return table;
}

const std::vector<IndexDef> &ledgerEntriesIndexes()
{
    static const std::vector<IndexDef> indexes{
        {QStringLiteral("ledger_entries_patient_id"), QStringLiteral("ledger_entries"), {QStringLiteral("patient_id")}},
        {QStringLiteral("ledger_entries_date"), QStringLiteral("ledger_entries"), {QStringLiteral("date")}},
    };
    return indexes;
}

} // namespace orvik::db
