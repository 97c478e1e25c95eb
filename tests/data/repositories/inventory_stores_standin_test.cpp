#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_inventory_transaction_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1767225600);

// One client of the stand-in with its own database, engine, session and inventory stores.
struct Client : test::StandinDevice {
    std::shared_ptr<OfflineInventoryRepository> items;
    std::shared_ptr<OfflineInventoryTransactionRepository> txns;

    Client(test::SyncWorld &w, const QString &user, const QString &file) : StandinDevice(w, user, file)
    {
        items = OfflineInventoryRepository::create(db, *engine, session);
        txns = OfflineInventoryTransactionRepository::create(db, *engine, session);
    }
    // The cycle a write set off, waited out.
    void waitOut()
    {
        EXPECT_TRUE(test::waitUntil([&] { return engine->status().value().phase != SyncPhase::syncing; }, 15000));
        test::run(engine->quiesce());
    }
};

} // namespace

TEST(InventoryStoresStandin, AnAppendOnTheChainDoesNotWaitForTheCycleWhosePullWaitsOnTheChain)
{
    test::SyncWorld w(QStringLiteral("inventory-standin.db"));
    Client device(w, QStringLiteral("owner"), QStringLiteral("inventory-a.db"));
    test::run(device.engine->start());
    device.waitOut();

    // The append commits and sets off a cycle; the cycle's pull of the ledger queues behind this body. Were the
    // append to await its cycle, the body would never end.
    bool done = false;
    bool written = false;
    std::function<QCoro::Task<bool>()> body = [&]() -> QCoro::Task<bool> {
        InventoryLedgerStore::Movement m{
            QStringLiteral("t1"), QStringLiteral("item-1"), 4, 4, QStringLiteral("received"), std::nullopt, kAt};
        auto appending = device.txns->ledger().appendLocked(m);
        const bool ok = co_await std::move(appending);
        auto again = device.txns->ledger().appendLocked(InventoryLedgerStore::Movement{
            QStringLiteral("t2"), QStringLiteral("item-1"), -1, 3, QStringLiteral("used"), std::nullopt, kAt});
        co_await std::move(again);
        co_return ok;
    };
    auto drive = [&]() -> QCoro::Task<> {
        auto running = device.txns->ledger().serial(body);
        written = co_await std::move(running);
        done = true;
    };
    auto driving = drive();
    EXPECT_TRUE(test::waitUntil([&] { return done; }, 10000));
    EXPECT_TRUE(written);
    device.waitOut();
    test::run(device.engine->syncNow());
    device.waitOut();
    EXPECT_EQ(test::run(device.engine->unsyncedChangeCount()), 0);
    QStringList ids;
    for (const auto &v : w.serverRows(QStringLiteral("inventory_transactions")))
        ids << v.toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("t1"), QStringLiteral("t2")}));
}

TEST(InventoryStoresStandin, AnotherDeviceDerivesTheStockFromThePulledLedger)
{
    test::SyncWorld w(QStringLiteral("inventory-two.db"));
    Client front(w, QStringLiteral("owner"), QStringLiteral("inventory-front.db"));
    Client back(w, QStringLiteral("owner"), QStringLiteral("inventory-back.db"));
    const InventoryItem made =
        test::run(front.items->createItem(QStringLiteral("Gloves"), 5, QStringLiteral("box"), std::nullopt, 1));
    EXPECT_EQ(
        test::run(front.items->adjust(made.id, -2, QStringLiteral("used"), QStringLiteral("use:m1:1"), std::nullopt)),
        -2);
    front.waitOut();
    test::run(front.engine->syncNow());
    front.waitOut();
    ASSERT_EQ(test::run(front.engine->unsyncedChangeCount()), 0);

    QJsonObject held;
    for (const auto &v : w.serverRows(QStringLiteral("inventory_items")))
        if (v.toObject().value(QStringLiteral("id")).toString() == made.id)
            held = v.toObject();
    ASSERT_FALSE(held.isEmpty());
    EXPECT_FALSE(held.contains(QStringLiteral("quantity")));
    EXPECT_EQ(held.value(QStringLiteral("name")).toString(), QStringLiteral("Gloves"));

    test::run(back.engine->syncNow());
    back.waitOut();
    const auto items = test::run(back.items->getAllItems());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].quantity, 3);
    EXPECT_EQ(test::run(back.txns->getForItem(made.id)).size(), 3);
}
