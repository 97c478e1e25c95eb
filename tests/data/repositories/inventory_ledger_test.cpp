#include "core/errors/argument_errors.h"
#include "core/errors/refusals.h"
#include "core/async/one_shot.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/repositories/offline_inventory_transaction_repository.h"
#include "store_world.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1767225600); // 2026-01-01T00:00:00Z

struct LedgerWorld : test::StoreWorld {
    std::shared_ptr<OfflineInventoryTransactionRepository> txns =
        OfflineInventoryTransactionRepository::create(db, *engine);
    InventoryLedgerStore &ledger = txns->ledger();

    explicit LedgerWorld(const QString &file = QStringLiteral("ledger.db")) : test::StoreWorld(file) { }

    // An item row as another device (or an older version) left it: no baseline unless one is appended.
    void item(const QString &id, qint64 quantity)
    {
        test::run(db->insert(db::Companion::of(db::inventoryItemsTable(),
                                               {{QStringLiteral("id"), id},
                                                {QStringLiteral("name"), id},
                                                {QStringLiteral("quantity"), quantity},
                                                {QStringLiteral("clinic_id"), QStringLiteral("c1")},
                                                {QStringLiteral("updated_at"), kAt}})));
    }
    qint64 quantity(const QString &id)
    {
        return test::run(db->selectOne(db::inventoryItemsTable(), QStringLiteral("id = ?"), {id}))
            ->integer(QStringLiteral("quantity"));
    }
    // The on-hand of the item's live rows, summed by SQL.
    qint64 sqlOnHand(const QString &id)
    {
        const auto rs = test::run(db->query(
            QStringLiteral(
                "SELECT MAX(0, COALESCE(SUM(delta), 0)) FROM inventory_transactions WHERE item_id = ? AND deleted = 0"),
            {id}));
        return rs.rows.front().front().toLongLong();
    }
    bool append(InventoryLedgerStore::Movement m)
    {
        std::function<QCoro::Task<bool>()> body = [this, m]() -> QCoro::Task<bool> {
            auto appending = ledger.appendLocked(m);
            co_return co_await std::move(appending);
        };
        return test::run(ledger.serial(std::move(body)));
    }
    bool move(const QString &id, const QString &item, qint64 delta, const QString &reason = QStringLiteral("adjust"))
    {
        return append({id, item, delta, 0, reason, std::nullopt, kAt});
    }
    void baseline(const QString &item)
    {
        move(InventoryTxnReason::baselineId(item), item, 0, QStringLiteral("baseline"));
    }
    void pull(const char *json) { test::run(txns->applyRemote(QJsonDocument::fromJson(QByteArray(json)).object())); }
    QStringList queued() { return payloads(QStringLiteral("inventory_transactions"), false); }
};

} // namespace

TEST(InventoryLedger, BodiesOnOneDatabaseRunInCallOrderAcrossLedgersAndAFailureReleasesTheChain)
{
    LedgerWorld w;
    InventoryLedgerStore other(w.db, *w.engine, ClinicSession::instance());
    QStringList log;
    OneShotSignal gate;
    std::function<QCoro::Task<int>()> first = [&]() -> QCoro::Task<int> {
        log << QStringLiteral("first starts");
        auto waiting = gate.wait();
        co_await waiting;
        log << QStringLiteral("first ends");
        co_return 1;
    };
    std::function<QCoro::Task<int>()> failing = [&]() -> QCoro::Task<int> {
        log << QStringLiteral("failing");
        throw StateError(QStringLiteral("broken body"));
        co_return 0;
    };
    std::function<QCoro::Task<int>()> last = [&]() -> QCoro::Task<int> {
        log << QStringLiteral("last");
        co_return 3;
    };
    auto a = w.ledger.serial(first);
    auto b = other.serial(failing);
    auto c = w.ledger.serial(last);
    test::drainEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("first starts")});
    gate.complete();
    EXPECT_EQ(test::run(std::move(a)), 1);
    EXPECT_THROW(test::run(std::move(b)), StateError);
    EXPECT_EQ(test::run(std::move(c)), 3);
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("first starts"), QStringLiteral("first ends"), QStringLiteral("failing"),
                           QStringLiteral("last")}));
}

TEST(InventoryLedger, AnAppendQueuesItsTenKeysAndWritesOnceUnderAnId)
{
    LedgerWorld w;
    w.item(QStringLiteral("i1"), 0);
    w.baseline(QStringLiteral("i1"));
    EXPECT_TRUE(w.append({QStringLiteral("t1"), QStringLiteral("i1"), 5, 5, QStringLiteral("received"),
                          QStringLiteral("first box"), kAt}));
    EXPECT_EQ(w.quantity(QStringLiteral("i1")), 5);
    const QStringList queued = w.queued();
    ASSERT_EQ(queued.size(), 2);
    QString second = queued[1];
    second.replace(QRegularExpression(QStringLiteral(R"("updated_at":"[^"]+")")), QStringLiteral(R"("updated_at":"U")"));
    EXPECT_EQ(second,
              QStringLiteral(R"({"id":"t1","item_id":"i1","delta":5,"resulting_qty":5,"reason":"received",)"
                             R"("note":"first box","at":"2026-01-01T00:00:00.000Z","clinic_id":"c1",)"
                             R"("updated_at":"U","deleted":false})"));

    // the same id again, live or soft-deleted, writes and queues nothing
    EXPECT_FALSE(w.move(QStringLiteral("t1"), QStringLiteral("i1"), 5));
    test::run(w.db->execute(QStringLiteral("UPDATE inventory_transactions SET deleted = 1 WHERE id = 't1'"), {},
                            {QStringLiteral("inventory_transactions")}));
    EXPECT_FALSE(w.move(QStringLiteral("t1"), QStringLiteral("i1"), 5));
    EXPECT_EQ(w.queued().size(), 2);
}

TEST(InventoryLedger, ValuesOutsideTheServerColumnAreRefusedAfterTheWriteCheck)
{
    LedgerWorld w;
    w.item(QStringLiteral("i1"), 0);
    struct Case {
        qint64 delta;
        qint64 resulting;
        const char *refused; // none: it passes
    };
    const Case cases[] = {
        {2147483648LL, 0, "delta"},  {-2147483649LL, 0, "delta"}, {0, 2147483648LL, "resultingQty"},
        {-2147483648LL, 0, nullptr}, {2147483647LL, 0, nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString id = QStringLiteral("t%1").arg(++n);
        if (!c.refused) {
            EXPECT_TRUE(w.append({id, QStringLiteral("i1"), c.delta, c.resulting, QStringLiteral("adjust"), {}, kAt}));
            continue;
        }
        try {
            w.append({id, QStringLiteral("i1"), c.delta, c.resulting, QStringLiteral("adjust"), {}, kAt});
            ADD_FAILURE() << c.refused << " passed";
        } catch (const RangeError &e) {
            EXPECT_EQ(e.name(), QLatin1String(c.refused));
            EXPECT_EQ(e.reason(), QStringLiteral("does not fit the server column"));
            EXPECT_EQ(e.min(), -2147483648LL);
            EXPECT_EQ(e.max(), 2147483647LL);
            EXPECT_EQ(e.value().toLongLong(), c.refused == QLatin1String("delta") ? c.delta : c.resulting);
        }
    }
    EXPECT_EQ(w.queued().size(), 2);
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(w.move(QStringLiteral("t9"), QStringLiteral("i1"), 2147483648LL), WriteBlockedException);
    EXPECT_EQ(w.queued().size(), 2);
}

TEST(InventoryLedger, TheStoredQuantityFollowsTheLedgerOnceABaselineExists)
{
    LedgerWorld w;
    w.item(QStringLiteral("plain"), 2);
    EXPECT_TRUE(w.move(QStringLiteral("p1"), QStringLiteral("plain"), -3));
    EXPECT_EQ(w.quantity(QStringLiteral("plain")), 0); // moved by the delta, never below 0
    EXPECT_FALSE(test::run(w.ledger.sumIfHeld(QStringLiteral("plain"))).has_value());

    w.item(QStringLiteral("held"), 7);
    w.baseline(QStringLiteral("held")); // a delta of 0 still recounts: the ledger holds nothing yet
    EXPECT_EQ(w.quantity(QStringLiteral("held")), 0);
    w.move(QStringLiteral("h1"), QStringLiteral("held"), 3);
    w.move(QStringLiteral("h2"), QStringLiteral("held"), -7);
    EXPECT_EQ(w.quantity(QStringLiteral("held")), 0);
    EXPECT_EQ(test::run(w.ledger.ledgerOnHand(QStringLiteral("held"))), 0);
    EXPECT_EQ(test::run(w.ledger.sumIfHeld(QStringLiteral("held"))), std::optional<int>(-4));
    EXPECT_TRUE(test::run(w.ledger.hasBaseline(QStringLiteral("held"))));
    EXPECT_TRUE(test::run(w.ledger.hasRow(QStringLiteral("h2"))));
}

TEST(InventoryLedger, PulledRowsKeepTheStoredQuantityInStep)
{
    LedgerWorld w;
    w.item(QStringLiteral("a"), 0);
    w.baseline(QStringLiteral("a"));
    w.item(QStringLiteral("plain"), 4);
    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));

    // twice: the second changes nothing
    const char *plus5 = R"({"id":"r1","item_id":"a","delta":5,"resulting_qty":5,"reason":"received",
        "at":"2026-01-02T00:00:00Z","clinic_id":"c1","updated_at":"2026-01-02T00:00:00Z","deleted":false})";
    w.pull(plus5);
    w.pull(plus5);
    EXPECT_EQ(w.quantity(QStringLiteral("a")), 5);

    // without a baseline pulled rows leave the plain quantity alone; the baseline's arrival recounts
    w.pull(
        R"({"id":"r2","item_id":"plain","delta":3,"resulting_qty":3,"clinic_id":"c1","updated_at":"2026-01-02T00:00:00Z"})");
    EXPECT_EQ(w.quantity(QStringLiteral("plain")), 4);
    w.pull(R"({"__deleted":true,"id":"r2"})");
    EXPECT_EQ(w.quantity(QStringLiteral("plain")), 4);
    w.pull(
        R"({"id":"r3","item_id":"plain","delta":2,"resulting_qty":2,"clinic_id":"c1","updated_at":"2026-01-02T00:00:00Z"})");
    w.pull(R"({"id":"baseline-plain","item_id":"plain","delta":0,"resulting_qty":0,"reason":"baseline",
        "clinic_id":"c1","updated_at":"2026-01-02T00:00:00Z"})");
    EXPECT_EQ(w.quantity(QStringLiteral("plain")), 2);

    // a removal of a live +5 row takes it out, not below 0; an unknown id does nothing
    w.move(QStringLiteral("l1"), QStringLiteral("a"), -4);
    EXPECT_EQ(w.quantity(QStringLiteral("a")), 1);
    w.pull(R"({"__deleted":true,"id":"r1"})");
    EXPECT_EQ(w.quantity(QStringLiteral("a")), 0);
    EXPECT_FALSE(test::run(w.ledger.hasRow(QStringLiteral("r1"))));
    w.pull(R"({"__deleted":true,"id":"nowhere"})");

    // no reason is "adjust"; a row without "at" takes the device's time
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    w.pull(R"({"id":"r4","item_id":"b","delta":1,"clinic_id":"c1"})");
    const auto r4 = test::run(w.db->selectOne(db::inventoryTransactionsTable(), QStringLiteral("id = 'r4'")));
    EXPECT_EQ(r4->text(QStringLiteral("reason")), QStringLiteral("adjust"));
    EXPECT_GE(r4->dateTime(QStringLiteral("at")), before);

    // wrong types are refused whole
    EXPECT_THROW(w.pull(R"({"id":"r5","item_id":"a","delta":"7","clinic_id":"c1"})"), db::InvalidDataException);
    EXPECT_THROW(w.pull(R"({"id":"r5","item_id":"a","delta":7,"deleted":"no","clinic_id":"c1"})"),
                 db::InvalidDataException);
    EXPECT_FALSE(test::run(w.ledger.hasRow(QStringLiteral("r5"))));
}

TEST(InventoryLedger, APulledRowWinsOverALaterLocalRowButNotOverAPendingOne)
{
    LedgerWorld w;
    w.item(QStringLiteral("a"), 0);
    w.baseline(QStringLiteral("a"));
    w.move(QStringLiteral("mine"), QStringLiteral("a"), 2);
    w.pull(R"({"id":"mine","item_id":"a","delta":9,"clinic_id":"c1","updated_at":"2020-01-01T00:00:00Z"})");
    EXPECT_EQ(w.quantity(QStringLiteral("a")), 2); // still queued here

    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    w.pull(R"({"id":"mine","item_id":"a","delta":9,"clinic_id":"c1","updated_at":"2020-01-01T00:00:00Z"})");
    EXPECT_EQ(w.quantity(QStringLiteral("a")), 9);
}

TEST(InventoryLedger, MixedSequencesLeaveEveryItemWithABaselineAtItsLedger)
{
    // Each step: 'L' a local movement, 'P' a pulled row, 'D' a pulled removal, 'S' a pulled soft delete,
    // 'M' a pulled row moving the id to the other item, 'B' the pulled baseline of the item.
    struct Step {
        char kind;
        const char *id;
        const char *item;
        int delta;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{'L', "x1", "a", 5}, {'P', "x2", "a", -8}, {'P', "x3", "a", 2}, {'D', "x2", "a", 0}},
        {{'P', "x1", "b", 3}, {'B', "baseline-b", "b", 0}, {'L', "x2", "b", -1}, {'M', "x1", "a", 3}},
        {{'L', "x1", "a", -9}, {'P', "x2", "a", 4}, {'S', "x2", "a", 4}, {'P', "x3", "b", 6}, {'M', "x3", "a", 6}},
        {{'P', "x1", "a", -3},
         {'P', "x1", "a", -3},
         {'P', "x2", "a", 1},
         {'D', "baseline-a", "a", 0},
         {'B', "baseline-a", "a", 0}},
    };
    int n = 0;
    for (const auto &steps : sequences) {
        LedgerWorld w(QStringLiteral("mixed-%1.db").arg(++n));
        w.item(QStringLiteral("a"), 0);
        w.baseline(QStringLiteral("a"));
        w.item(QStringLiteral("b"), 2);
        test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
        for (const Step &s : steps) {
            const QString id = QLatin1String(s.id);
            const QString item = QLatin1String(s.item);
            const QString row = QStringLiteral(R"({"id":"%1","item_id":"%2","delta":%3,"clinic_id":"c1","deleted":%4})")
                                    .arg(id, item)
                                    .arg(s.delta)
                                    .arg(s.kind == 'S' ? "true" : "false");
            switch (s.kind) {
            case 'L':
                w.move(id, item, s.delta);
                test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {},
                                        {QStringLiteral("outbox_entries")}));
                break;
            case 'D': w.pull(QStringLiteral(R"({"id":"%1","__deleted":true})").arg(id).toUtf8().constData()); break;
            default: w.pull(row.toUtf8().constData());
            }
        }
        for (const QString &item : {QStringLiteral("a"), QStringLiteral("b")}) {
            if (test::run(w.ledger.hasBaseline(item))) {
                EXPECT_EQ(w.quantity(item), w.sqlOnHand(item)) << "sequence " << n << " item " << item.toStdString();
            }
        }
    }
}

TEST(InventoryLedger, AnItemsHistoryComesNewestFirstThenByIdDescendingAndLiveOnly)
{
    LedgerWorld w;
    w.item(QStringLiteral("a"), 0);
    w.append({QStringLiteral("b"), QStringLiteral("a"), 1, 1, QStringLiteral("adjust"), {}, kAt});
    w.append({QStringLiteral("c"), QStringLiteral("a"), 1, 2, QStringLiteral("adjust"), {}, kAt});
    w.append({QStringLiteral("a"), QStringLiteral("a"), 1, 3, QStringLiteral("adjust"), {}, kAt.addSecs(60)});
    w.append({QStringLiteral("d"), QStringLiteral("a"), 1, 4, QStringLiteral("adjust"), {}, kAt.addSecs(-60)});
    w.append({QStringLiteral("z"), QStringLiteral("other"), 1, 1, QStringLiteral("adjust"), {}, kAt});
    test::run(w.db->execute(QStringLiteral("UPDATE inventory_transactions SET deleted = 1 WHERE id = 'd'"), {},
                            {QStringLiteral("inventory_transactions")}));
    QStringList ids;
    for (const auto &t : test::run(w.txns->getForItem(QStringLiteral("a"))))
        ids << t.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
}
