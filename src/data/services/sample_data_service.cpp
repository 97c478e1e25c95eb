#include "data/services/sample_data_service.h"

namespace orvik {

QCoro::Task<QStringList> SampleDataService::sampleIds()
{
    auto reading = db_->query(
        QStringLiteral("SELECT id FROM ledger_entries WHERE deleted = 0 AND id LIKE 'seed-%' ORDER BY rowid"));
    const db::ResultSet rows = co_await std::move(reading);
    QStringList ids;
    for (const auto &row : rows.rows)
        ids << row[0].toString();
    co_return ids;
}

QCoro::Task<int> SampleDataService::sampleLedgerCount()
{
    auto reading = sampleIds();
    co_return static_cast<int>((co_await std::move(reading)).size());
}

QCoro::Task<int> SampleDataService::clearSampleLedger()
{
    auto reading = sampleIds();
    const QStringList ids = co_await std::move(reading);
    for (const QString &id : ids) {
        auto voiding = ledger_->deleteLedgerEntry(id);
        co_await std::move(voiding);
    }
    co_return static_cast<int>(ids.size());
}

} // namespace orvik
