#include "data/local/tables/payer_contracts_table.h"

namespace orvik::db {

const TableDef &payerContractsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("payer_contracts"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("payer_id")),
                text(QStringLiteral("payer_name_en")).withDefault(QStringLiteral("''")),
                text(QStringLiteral("payer_name_fa")).withDefault(QStringLiteral("''")),
                text(QStringLiteral("kind")).withDefault(QStringLiteral("'supplementary'")),
                real(QStringLiteral("patient_share_percent")).withDefault(QStringLiteral("0.0")),
                real(QStringLiteral("default_annual_ceiling")).orNull(),
                boolean(QStringLiteral("requires_referral")).withDefault(QStringLiteral("0")),
                // JSON list text, never parsed by the store
                text(QStringLiteral("coverage_rules")).withDefault(QStringLiteral("'[]'")),
                text(QStringLiteral("notes")).orNull(),
                boolean(QStringLiteral("active")).withDefault(QStringLiteral("1")),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("PayerContractRow"),
    };
    return table;
}

} // namespace orvik::db
