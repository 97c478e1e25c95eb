#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/inventory_ledger_store.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/inventory_repository.h"

#include <memory>

namespace orvik {

// The inventory_items table. Every write and the table's pull handler run on the stock-write chain; stock
// moves only as ledger rows, which keep the stored quantity in step. The quantity never travels.
class OfflineInventoryRepository final : public InventoryRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineInventoryRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                              ClinicSession &session = ClinicSession::instance());
    OfflineInventoryRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("inventory_items"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<InventoryItem>> getAllItems() override;
    Stream<QList<InventoryItem>> watchItems() override;
    QCoro::Task<InventoryItem> createItem(QString name, int quantity, QString unit, std::optional<QString> note,
                                          int reorderLevel) override;
    QCoro::Task<int> adjust(QString itemId, int delta, QString reason, std::optional<QString> id,
                            std::optional<QString> note) override;
    QCoro::Task<int> count(QString itemId, int counted) override;
    QCoro::Task<> updateDetails(InventoryItem item) override;
    QCoro::Task<bool> deleteItem(QString itemId) override;
    QCoro::Task<bool> restoreItem(QString itemId) override;

    InventoryLedgerStore &ledger() { return ledger_; }

    // adjust's movement inside a write already open on the stock chain (the caller holds `serial`): the same
    // rules over the item and its ledger as read in that write; the delta written.
    static QCoro::Task<int> adjustIn(WriteScope &write, QString itemId, int delta, QString reason,
                                     std::optional<QString> id, std::optional<QString> note, QString clinicId);

private:
    QCoro::Task<bool> setDeleted(QString itemId, bool flag);
    QCoro::Task<> applyRemoteItem(QJsonObject row);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
    InventoryLedgerStore ledger_;
};

} // namespace orvik
