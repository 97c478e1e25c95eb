#pragma once

// The rows of the ledger benchmarks: one patient ("p1") with 10,000 lines among 100,000 of 5,000 other patients
// (charges, payments, refunds and discounts with cents, every 50th line voided) and 50 claims of "p1", half
// submitted.

#include "data/local/database/sql_executor.h"

#include <QString>

#include <qcorotask.h>

namespace orvik::test {

inline constexpr int kLedgerBenchOwnLines = 10000;
inline constexpr int kLedgerBenchOtherLines = 100000;
inline constexpr int kLedgerBenchClaims = 50;

inline QCoro::Task<> fillLedgerBenchmarkRows(db::SqlExecutor &tx, QString clinicId)
{
    for (int i = 0; i < kLedgerBenchOwnLines + kLedgerBenchOtherLines; ++i) {
        const bool own = i < kLedgerBenchOwnLines;
        static const char *const types[] = {"Charge", "Charge", "Payment", "Adjustment"};
        const char *type = types[i % 4];
        double amount = (i % 97) + 0.01 * (i % 100);
        if (i % 11 == 0 && type[0] == 'P')
            amount = -amount;
        auto inserting = tx.execute(
            QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                           "updated_at, deleted) VALUES (?, ?, ?, ?, ?, '', ?, 1, ?)"),
            {QStringLiteral("le%1").arg(i), own ? QStringLiteral("p1") : QStringLiteral("p%1").arg(2 + i % 5000),
             QString::fromLatin1(type), amount, qint64(1767225600 + i * 60), clinicId, i % 50 == 7 ? 1 : 0},
            {});
        co_await std::move(inserting);
    }
    for (int i = 0; i < kLedgerBenchClaims; ++i) {
        auto inserting = tx.execute(
            QStringLiteral("INSERT INTO insurance_claims (id, patient_id, claim_date, status, total_amount, "
                           "procedures_list, insurer_share, clinic_id, updated_at) VALUES (?, 'p1', ?, ?, ?, '[]', ?, "
                           "?, 1)"),
            {QStringLiteral("cl%1").arg(i), qint64(1767225600 + i * 3600),
             i % 2 ? QStringLiteral("submitted") : QStringLiteral("paid"), 100.0 + i, 70.0 + i * 0.35, clinicId},
            {});
        co_await std::move(inserting);
    }
}

} // namespace orvik::test
