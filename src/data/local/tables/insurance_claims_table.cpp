#include "data/local/tables/insurance_claims_table.h"

namespace orvik::db {

const TableDef &insuranceClaimsTable()
{
    static const TableDef table{
        .sqlName = QStringLiteral("insurance_claims"),
        .columns =
            {
                text(QStringLiteral("id")),
                text(QStringLiteral("patient_id")),
                dateTime(QStringLiteral("claim_date")),
                // stored exactly as written; readers normalise it
                text(QStringLiteral("status")).withDefault(QStringLiteral("'Draft'")),
                real(QStringLiteral("total_amount")).withDefault(QStringLiteral("0.0")),
                text(QStringLiteral("procedures_list")),
                text(QStringLiteral("payer_name")).orNull(),
                text(QStringLiteral("member_id")).orNull(),
                dateTime(QStringLiteral("date_of_service")).orNull(),
                text(QStringLiteral("payer_id")).orNull(),
                real(QStringLiteral("insurer_share")).orNull(),
                real(QStringLiteral("patient_share")).orNull(),
                text(QStringLiteral("referral_number")).orNull(),
                real(QStringLiteral("referral_ceiling")).orNull(),
                text(QStringLiteral("clinic_id")),
                dateTime(QStringLiteral("updated_at")),
                boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
            },
        .rowName = QStringLiteral("InsuranceClaimRow"),
    };
    return table;
}

} // namespace orvik::db
