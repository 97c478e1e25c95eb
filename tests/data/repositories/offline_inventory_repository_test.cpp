#include "core/errors/argument_errors.h"
#include "core/errors/refusals.h"
#include "core/async/one_shot.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_inventory_transaction_repository.h"
#include "store_world.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct InventoryWorld : test::StoreWorld {
    std::shared_ptr<OfflineInventoryRepository> items = OfflineInventoryRepository::create(db, *engine);
    std::shared_ptr<OfflineInventoryTransactionRepository> txns =
        OfflineInventoryTransactionRepository::create(db, *engine);

    explicit InventoryWorld(const QString &file = QStringLiteral("inventory.db")) : test::StoreWorld(file) { }

    QString create(const QString &name, int quantity)
    {
        return test::run(items->createItem(name, quantity, QStringLiteral("box"), std::nullopt, 0)).id;
    }
    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::inventoryItemsTable(), QStringLiteral("id = ?"), {id}));
    }
    qint64 quantity(const QString &id) { return row(id)->integer(QStringLiteral("quantity")); }
    // "delta/resulting/reason" of the item's live rows, newest first.
    QStringList history(const QString &id)
    {
        QStringList out;
        for (const auto &t : test::run(txns->getForItem(id)))
            out << QStringLiteral("%1/%2/%3").arg(t.delta).arg(t.resultingQty).arg(t.reason);
        return out;
    }
    int adjust(const QString &id, int delta, std::optional<QString> txnId = std::nullopt)
    {
        return test::run(items->adjust(id, delta, QStringLiteral("used"), txnId, std::nullopt));
    }
    void pullTxn(const QString &json) { test::run(txns->applyRemote(QJsonDocument::fromJson(json.toUtf8()).object())); }
    void pullItem(const QString &json)
    {
        test::run(items->applyRemote(QJsonDocument::fromJson(json.toUtf8()).object()));
    }
    int outboxSize()
    {
        return static_cast<int>(
            test::run(db->select(db::outboxEntriesTable(), QStringLiteral("remote_table LIKE 'inventory%'"))).size());
    }
    void clearOutbox()
    {
        test::run(db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    }
    // A ledger of `sum` under an item that shows 0: a pulled row from another device.
    void pullLedgerRow(const QString &id, const QString &item, int delta)
    {
        pullTxn(QStringLiteral(R"({"id":"%1","item_id":"%2","delta":%3,"clinic_id":"c1"})").arg(id, item).arg(delta));
    }
};

QString withoutIdsAndTimes(QString payload)
{
    payload.replace(QRegularExpression(QStringLiteral(R"("updated_at":"[^"]+")")), QStringLiteral(R"("updated_at":"U")"));
    payload.replace(QRegularExpression(QStringLiteral(R"("at":"[^"]+")")), QStringLiteral(R"("at":"A")"));
    return payload;
}

} // namespace

TEST(OfflineInventoryRepository, CreationQueuesTheItemThenItsBaselineThenItsOpeningQuantity)
{
    InventoryWorld w;
    const QString empty = w.create(QStringLiteral("Gloves"), 0);
    EXPECT_EQ(w.history(empty), QStringList{QStringLiteral("0/0/baseline")});
    EXPECT_EQ(w.outboxSize(), 2);
    w.clearOutbox();

    const InventoryItem made = test::run(
        w.items->createItem(QStringLiteral("Composite"), 5, QStringLiteral("syringe"), QStringLiteral("A2"), 2));
    EXPECT_EQ(made.quantity, 5);
    EXPECT_EQ(made.note, QStringLiteral("A2"));
    QStringList rows = w.history(made.id); // one time, so in id order
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("0/0/baseline"), QStringLiteral("5/5/received")}));
    const auto entries = test::run(w.db->select(
        db::outboxEntriesTable(), QStringLiteral("remote_table LIKE 'inventory%'"), {}, QStringLiteral("id")));
    ASSERT_EQ(entries.size(), 3u);
    QStringList seen;
    for (const auto &e : entries)
        seen << withoutIdsAndTimes(db::OutboxEntry::fromRow(e).payload.value_or(QString()));
    EXPECT_EQ(seen[0],
              QStringLiteral(R"({"id":"%1","name":"Composite","unit":"syringe","reorder_level":2,"note":"A2",)"
                             R"("clinic_id":"c1","updated_at":"U"})")
                  .arg(made.id));
    EXPECT_EQ(seen[1],
              QStringLiteral(R"({"id":"baseline-%1","item_id":"%1","delta":0,"resulting_qty":0,"reason":"baseline",)"
                             R"("note":null,"at":"A","clinic_id":"c1","updated_at":"U","deleted":false})")
                  .arg(made.id));
    EXPECT_TRUE(seen[2].contains(
        QStringLiteral(R"("item_id":"%1","delta":5,"resulting_qty":5,"reason":"received")").arg(made.id)));

    w.clearOutbox();
    EXPECT_TRUE(test::run(w.items->deleteItem(made.id)));
    EXPECT_EQ(
        withoutIdsAndTimes(w.payloads(QStringLiteral("inventory_items"), false).value(0)),
        QStringLiteral(R"({"id":"%1","name":"Composite","deleted":true,"clinic_id":"c1","updated_at":"U"})").arg(made.id));
}

TEST(OfflineInventoryRepository, RefusalsNameTheirValueAndLeaveNothingBehind)
{
    InventoryWorld w;
    const QString full = w.create(QStringLiteral("Full"), 2147483647);
    w.clearOutbox();
    const int itemsBefore = static_cast<int>(test::run(w.db->select(db::inventoryItemsTable())).size());
    struct Case {
        const char *what;
        std::function<void()> call;
        const char *name;
        qint64 value;
    };
    const std::vector<Case> cases = {
        {"blank name", [&] { w.create(QStringLiteral("  "), 1); }, "name", 0},
        {"quantity", [&] { w.create(QStringLiteral("x"), -1); }, "quantity", -1},
        {"reorder level", [&] { test::run(w.items->createItem(QStringLiteral("x"), 1, QString(), std::nullopt, -1)); },
         "reorderLevel", -1},
        {"counted", [&] { test::run(w.items->count(full, -1)); }, "counted", -1},
        {"on hand", [&] { w.adjust(full, 1); }, "on-hand after the change", 2147483648LL},
        {"detail edit",
         [&] {
             InventoryItem item{full, QStringLiteral("Full"), 0, -5, QString(), std::nullopt};
             test::run(w.items->updateDetails(item));
         },
         "reorderLevel", -5},
    };
    for (const Case &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " passed";
        } catch (const RangeError &e) {
            EXPECT_EQ(e.name(), QLatin1String(c.name)) << c.what;
            EXPECT_EQ(e.min(), 0) << c.what;
            EXPECT_EQ(e.max(), 2147483647LL) << c.what;
            EXPECT_EQ(e.value().toLongLong(), c.value) << c.what;
        } catch (const ArgumentError &e) {
            EXPECT_EQ(e.name(), QLatin1String(c.name)) << c.what;
            EXPECT_EQ(e.reason(), QStringLiteral("an item needs a name"));
            EXPECT_EQ(e.value().toString(), QStringLiteral("  "));
        }
    }
    EXPECT_EQ(w.outboxSize(), 0);
    EXPECT_EQ(static_cast<int>(test::run(w.db->select(db::inventoryItemsTable())).size()), itemsBefore);

    // the write check comes first, also for a delta of 0, which otherwise returns at once
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(w.create(QStringLiteral(" "), -1), WriteBlockedException);
    EXPECT_THROW(w.adjust(full, 0), WriteBlockedException);
    EXPECT_THROW(test::run(w.items->count(full, -1)), WriteBlockedException);
}

TEST(OfflineInventoryRepository, AdjustAndCountWriteWhatTheStockAllows)
{
    struct Case {
        const char *what;
        int opening;
        int pulledLedger; // a row from another device that takes the ledger below what the item shows
        char op; // 'a' adjust, 'c' count
        int value;
        int returned;
        qint64 shows;
        QStringList newRows; // newest first, after the opening rows
    };
    const std::vector<Case> cases = {
        {"removal capped at the stock", 4, 0, 'a', -10, -4, 0, {"-4/0/used"}},
        {"removal from nothing", 0, 0, 'a', -1, 0, 0, {}},
        {"addition onto a negative ledger", 0, -2, 'a', 3, 3, 3, {"3/3/used", "2/0/count"}},
        {"count against a negative ledger", 0, -2, 'c', 7, 9, 7, {"9/7/count"}},
        {"count of the booked stock", 6, 0, 'c', 6, 0, 6, {}},
        {"count down", 6, 0, 'c', 1, -5, 1, {"-5/1/count"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        InventoryWorld w(QStringLiteral("adjust-%1.db").arg(++n));
        const QString id = w.create(QStringLiteral("Item"), c.opening);
        if (c.pulledLedger)
            w.pullLedgerRow(QStringLiteral("other"), id, c.pulledLedger);
        const QStringList before = w.history(id);
        const int got = c.op == 'a' ? w.adjust(id, c.value) : test::run(w.items->count(id, c.value));
        EXPECT_EQ(got, c.returned) << c.what;
        EXPECT_EQ(w.quantity(id), c.shows) << c.what;
        QStringList added = w.history(id);
        for (const QString &old : before)
            added.removeOne(old);
        QStringList expected = c.newRows;
        added.sort();
        expected.sort();
        EXPECT_EQ(added, expected) << c.what;
    }
}

TEST(OfflineInventoryRepository, TheCorrectiveRowComesOneSecondBeforeTheAddition)
{
    InventoryWorld w;
    const QString id = w.create(QStringLiteral("Item"), 0);
    w.pullLedgerRow(QStringLiteral("other"), id, -2);
    EXPECT_EQ(test::run(w.items->ledger().sumIfHeld(id)), std::optional<int>(-2));
    ASSERT_EQ(w.adjust(id, 3), 3);
    QDateTime corrected, added;
    for (const auto &t : test::run(w.txns->getForItem(id))) {
        if (t.reason == QStringLiteral("count"))
            corrected = t.at;
        if (t.reason == QStringLiteral("used"))
            added = t.at;
    }
    EXPECT_EQ(corrected.secsTo(added), 1);
}

TEST(OfflineInventoryRepository, AMovementUnderACallersIdIsWrittenOnceAndADeletedItemTakesNone)
{
    InventoryWorld w;
    const QString id = w.create(QStringLiteral("Item"), 5);
    EXPECT_EQ(w.adjust(id, -2, QStringLiteral("use:m1:1")), -2);
    EXPECT_EQ(w.adjust(id, -2, QStringLiteral("use:m1:1")), 0);
    EXPECT_EQ(w.quantity(id), 3);
    EXPECT_TRUE(test::run(w.items->ledger().hasRow(QStringLiteral("use:m1:1"))));

    EXPECT_TRUE(test::run(w.items->deleteItem(id)));
    EXPECT_FALSE(test::run(w.items->deleteItem(id)));
    EXPECT_EQ(w.adjust(id, 1), 0);
    EXPECT_EQ(test::run(w.items->count(id, 9)), 0);
    // pulled movements still reach a deleted item, which comes back with them
    w.pullLedgerRow(QStringLiteral("p1"), id, 4);
    EXPECT_TRUE(test::run(w.items->restoreItem(id)));
    EXPECT_FALSE(test::run(w.items->restoreItem(id)));
    EXPECT_EQ(test::run(w.items->getAllItems()).value(0).quantity, 7);
    EXPECT_EQ(w.adjust(QStringLiteral("nowhere"), 1), 0);
}

TEST(OfflineInventoryRepository, WritesOfBothStoresRunOneAfterAnotherInCallOrder)
{
    InventoryWorld w;
    const QString id = w.create(QStringLiteral("Item"), 5);
    w.clearOutbox(); // pushed, so the pulled item row is not held back
    OneShotSignal gate;
    std::function<QCoro::Task<>()> hold = [&]() -> QCoro::Task<> {
        auto waiting = gate.wait();
        co_await waiting;
    };
    auto holding = w.txns->ledger().serial(hold);
    // issued while the chain is held, from two stores: each sees what the one before left
    auto first = w.items->adjust(id, -3, QStringLiteral("used"), std::nullopt, std::nullopt);
    auto pulled = w.txns->applyRemote(
        QJsonDocument::fromJson(
            QStringLiteral(R"({"id":"p1","item_id":"%1","delta":1,"clinic_id":"c1"})").arg(id).toUtf8())
            .object());
    auto second = w.items->adjust(id, -9, QStringLiteral("used"), std::nullopt, std::nullopt);
    auto counted = w.items->count(id, 10);
    auto created = w.items->createItem(QStringLiteral("New"), 2, QString(), std::nullopt, 0);
    auto pulledItem = w.items->applyRemote(
        QJsonDocument::fromJson(
            QStringLiteral(
                R"({"id":"%1","name":"Renamed","quantity":70,"clinic_id":"c1","updated_at":"2099-01-01T00:00:00Z"})")
                .arg(id)
                .toUtf8())
            .object());
    auto zero = w.items->adjust(id, 0, QStringLiteral("used"), std::nullopt, std::nullopt); // takes no chain
    EXPECT_EQ(test::run(std::move(zero)), 0);
    EXPECT_EQ(w.quantity(id), 5);
    EXPECT_EQ(test::run(w.items->getAllItems()).size(), 1); // reads take no chain either
    gate.complete();
    test::run(std::move(holding));
    EXPECT_EQ(test::run(std::move(first)), -3);
    test::run(std::move(pulled));
    EXPECT_EQ(test::run(std::move(second)), -3);
    EXPECT_EQ(test::run(std::move(counted)), 10);
    EXPECT_EQ(test::run(std::move(created)).quantity, 2);
    test::run(std::move(pulledItem));
    EXPECT_EQ(w.quantity(id), 10);
    EXPECT_EQ(w.row(id)->text(QStringLiteral("name")), QStringLiteral("Renamed"));
}

TEST(OfflineInventoryRepository, PulledItemsTakeTheirQuantityFromTheLedgerWhenABaselineIsHere)
{
    InventoryWorld w;
    const QString mine = w.create(QStringLiteral("Mine"), 4);
    w.clearOutbox();
    w.pullItem(QStringLiteral(
                   R"({"id":"%1","name":"Renamed","quantity":99,"clinic_id":"c1","updated_at":"2099-01-01T00:00:00Z"})")
                   .arg(mine));
    EXPECT_EQ(w.row(mine)->text(QStringLiteral("name")), QStringLiteral("Renamed"));
    EXPECT_EQ(w.quantity(mine), 4);

    // no baseline here: the pulled quantity; its baseline's later arrival recounts from the ledger
    w.pullItem(QStringLiteral(
        R"({"id":"theirs","name":"Theirs","quantity":6,"unit":"box","clinic_id":"c1","updated_at":"2026-01-01T00:00:00Z"})"));
    EXPECT_EQ(w.quantity(QStringLiteral("theirs")), 6);
    EXPECT_EQ(w.row(QStringLiteral("theirs"))->isNull(QStringLiteral("note")), true);
    w.pullLedgerRow(QStringLiteral("r1"), QStringLiteral("theirs"), 2);
    w.pullLedgerRow(QStringLiteral("baseline-theirs"), QStringLiteral("theirs"), 0);
    EXPECT_EQ(w.quantity(QStringLiteral("theirs")), 2);

    // a later local row wins; a removal takes the item and leaves its ledger
    w.pullItem(QStringLiteral(R"({"id":"theirs","name":"Old","clinic_id":"c1","updated_at":"2020-01-01T00:00:00Z"})"));
    EXPECT_EQ(w.row(QStringLiteral("theirs"))->text(QStringLiteral("name")), QStringLiteral("Theirs"));
    w.pullItem(QStringLiteral(R"({"id":"theirs","__deleted":true})"));
    EXPECT_FALSE(w.row(QStringLiteral("theirs")));
    EXPECT_EQ(w.history(QStringLiteral("theirs")).size(), 2);
    // the item coming back takes its stock from the ledger it left
    w.pullItem(QStringLiteral(
        R"({"id":"theirs","name":"Theirs","quantity":50,"clinic_id":"c1","updated_at":"2026-02-01T00:00:00Z"})"));
    EXPECT_EQ(w.quantity(QStringLiteral("theirs")), 2);
    EXPECT_EQ(w.outboxSize(), 0);
}

TEST(OfflineInventoryRepository, AnUnchangedDetailEditQueuesNothingAndListsFollowTheCollation)
{
    InventoryWorld w;
    const QString id = w.create(QStringLiteral("gauze"), 1);
    const QDateTime stamped = w.row(id)->dateTime(QStringLiteral("updated_at"));
    w.clearOutbox();
    InventoryItem same{id, QStringLiteral("gauze"), 40, 0, QStringLiteral("box"), QStringLiteral("   ")};
    test::run(w.items->updateDetails(same));
    EXPECT_EQ(w.outboxSize(), 0);
    EXPECT_EQ(w.row(id)->dateTime(QStringLiteral("updated_at")), stamped);

    InventoryItem changed = same;
    changed.note = QStringLiteral(" sterile ");
    changed.reorderLevel = 3;
    test::run(w.items->updateDetails(changed));
    EXPECT_EQ(withoutIdsAndTimes(w.payloads(QStringLiteral("inventory_items"), false).value(0)),
              QStringLiteral(R"({"id":"%1","name":"gauze","unit":"box","reorder_level":3,"note":" sterile ",)"
                             R"("clinic_id":"c1","updated_at":"U"})")
                  .arg(id));
    EXPECT_EQ(w.quantity(id), 1);

    test::run(w.db->execute(QStringLiteral("INSERT INTO inventory_items (id, name, clinic_id, updated_at) VALUES "
                                           "('a-id', 'Gauze', 'c1', 0), ('z-id', 'Alcohol', 'c1', 0)"),
                            {}, {QStringLiteral("inventory_items")}));
    QStringList order;
    for (const auto &item : test::run(w.items->getAllItems()))
        order << item.name;
    // "gauze" and "Gauze" compare equal and come by id ("a-id" before the generated one only when it sorts first)
    EXPECT_EQ(order.value(0), QStringLiteral("Alcohol"));
    EXPECT_EQ(order.mid(1),
              (QString(id) < QStringLiteral("a-id") ? QStringList{QStringLiteral("gauze"), QStringLiteral("Gauze")}
                                                    : QStringList{QStringLiteral("Gauze"), QStringLiteral("gauze")}));
}

TEST(OfflineInventoryRepository, TheItemWatchHearsAQuantityChange)
{
    InventoryWorld w;
    const QString id = w.create(QStringLiteral("Item"), 1);
    QList<int> seen;
    auto sub = w.items->watchItems().listen([&](const QList<InventoryItem> &list) { seen << list.value(0).quantity; });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    w.pullLedgerRow(QStringLiteral("p1"), id, 2);
    EXPECT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QList<int>{1, 3}));
}
