#include "data/repositories/request_ledger_lines.h"

#include "data/local/tables/ledger_entries_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik::request_ledger {

namespace {

const QString kRequestLines = QStringLiteral(
    "patient_id = ? AND deleted = 0 AND (substr(id, 1, 3) = 'pr-' OR substr(id, 1, 7) = 'rev-pr-' OR id IN "
    "(SELECT ledger_entry_id FROM payment_requests WHERE patient_id = ? AND ledger_entry_id IS NOT NULL) OR id IN "
    "(SELECT 'rev-' || ledger_entry_id FROM payment_requests WHERE patient_id = ? AND ledger_entry_id IS NOT NULL))");
const QString kLatestFirst = QStringLiteral("date DESC");

QVariantList argsOf(const QString &patientId)
{
    return {patientId, patientId, patientId};
}

} // namespace

QCoro::Task<QList<LedgerEntry>> linesOf(db::AppDatabase &db, QString patientId)
{
    auto reading = db.select(db::ledgerEntriesTable(), kRequestLines, argsOf(patientId), kLatestFirst);
    const auto rows = co_await std::move(reading);
    QList<LedgerEntry> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << billing_mapping::ledgerEntryOf(row);
    co_return out;
}

Stream<QList<LedgerEntry>> watchLinesOf(db::AppDatabase &db, QString patientId)
{
    return store::watchMany<LedgerEntry>(db, db::ledgerEntriesTable(), kRequestLines, argsOf(patientId),
                                         kLatestFirst, &billing_mapping::ledgerEntryOf);
}

} // namespace orvik::request_ledger
