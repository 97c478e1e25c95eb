#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/inventory_ledger_store.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/inventory_transaction_repository.h"

#include <memory>

namespace orvik {

// The inventory_transactions table: an item's ledger, read or watched, and the table's pull handler, which
// runs on the stock-write chain.
class OfflineInventoryTransactionRepository final : public InventoryTransactionRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineInventoryTransactionRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineInventoryTransactionRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                          ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("inventory_transactions"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<InventoryTransaction>> getForItem(QString itemId) override;
    Stream<QList<InventoryTransaction>> watchForItem(QString itemId) override;

    InventoryLedgerStore &ledger() { return ledger_; }

private:
    std::shared_ptr<db::AppDatabase> db_;
    InventoryLedgerStore ledger_;
};

} // namespace orvik
