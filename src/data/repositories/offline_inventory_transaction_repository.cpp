#include "data/repositories/offline_inventory_transaction_repository.h"

#include "data/local/tables/inventory_transactions_table.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kOfItem = QStringLiteral("item_id = ? AND deleted = 0");
const QString kNewestFirst = QStringLiteral("at DESC, id DESC");
} // namespace

std::shared_ptr<OfflineInventoryTransactionRepository>
OfflineInventoryTransactionRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                              ClinicSession &session)
{
    auto store = std::make_shared<OfflineInventoryTransactionRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineInventoryTransactionRepository::OfflineInventoryTransactionRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                             SyncEngine &engine, ClinicSession &session)
    : db_(db), ledger_(std::move(db), engine, session)
{
}

QCoro::Task<QList<InventoryTransaction>> OfflineInventoryTransactionRepository::getForItem(QString itemId)
{
    auto reading = db_->select(db::inventoryTransactionsTable(), kOfItem, QVariantList{itemId}, kNewestFirst);
    const auto rows = co_await std::move(reading);
    QList<InventoryTransaction> out;
    for (const auto &row : rows)
        out << inventoryTxnFromRow(row);
    co_return out;
}

Stream<QList<InventoryTransaction>> OfflineInventoryTransactionRepository::watchForItem(QString itemId)
{
    return store::watchMany<InventoryTransaction>(*db_, db::inventoryTransactionsTable(), kOfItem, QVariantList{itemId},
                                                  kNewestFirst, inventoryTxnFromRow);
}

QCoro::Task<> OfflineInventoryTransactionRepository::applyRemote(QJsonObject row)
{
    std::function<QCoro::Task<>()> body = [this, row]() -> QCoro::Task<> {
        auto applying = ledger_.applyRemoteRow(row);
        co_await std::move(applying);
    };
    auto running = ledger_.serial(std::move(body));
    co_await std::move(running);
}

} // namespace orvik
