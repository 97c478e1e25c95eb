#include "data/alerts/alert_world.h"
#include "data/remote/log_fixture.h"

namespace orvik {
namespace {

using test::AlertWorld;
using test::run;

constexpr int kSecond = 1000;

TEST(AlertEngineTiming, WithoutASyncEngineTheFirstPassRunsWithinStart)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    run(engine->start());
    EXPECT_EQ(w.store->reads, 1);

    // no clinic, or stopped: nothing is read
    ClinicSession::instance().clinicId.clear();
    run(engine->evaluate());
    EXPECT_EQ(w.store->reads, 1);
    ClinicSession::instance().clinicId = QStringLiteral("7");
    run(engine->stop());
    run(engine->evaluate());
    EXPECT_EQ(w.store->reads, 1);
}

// The second after start at which the first pass runs, stepping the clock a second at a time.
int firstPassSecond(bool cycleEndsAt10s, bool pulling)
{
    AlertWorld w;
    w.firstCycle = OneShotSignal();
    w.pulling = pulling;
    auto engine = w.makeEngine();
    run(engine->start());
    int elapsed = 0;
    while (w.store->reads == 0 && elapsed < 700) {
        w.advance(kSecond);
        ++elapsed;
        if (cycleEndsAt10s && elapsed == 10)
            w.firstCycle->complete();
        w.settle();
    }
    const int reads = w.store->reads;
    w.finish(*engine);
    return reads == 1 ? elapsed : -1;
}

TEST(AlertEngineTiming, FirstPassWhenTheFirstCycleEnds)
{
    EXPECT_EQ(firstPassSecond(true, true), 10);
}

TEST(AlertEngineTiming, FirstPassAt45sWhenTheSyncEngineIsNotPulling)
{
    EXPECT_EQ(firstPassSecond(false, false), 45);
}

TEST(AlertEngineTiming, FirstPassAt630sAtTheLatest)
{
    EXPECT_EQ(firstPassSecond(false, true), 630);
}

TEST(AlertEngineTiming, StopDuringTheWaitStartsNothingLater)
{
    AlertWorld w;
    w.firstCycle = OneShotSignal();
    auto engine = w.makeEngine();
    run(engine->start());
    run(engine->stop());
    w.advance(45 * kSecond);
    w.firstCycle->complete();
    w.advance(700 * kSecond);
    w.settle();
    EXPECT_EQ(w.store->reads, 0);
}

TEST(AlertEngineTiming, ABurstOfChangesGivesOnePassTwoSecondsAfterItsLast)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    run(engine->start());
    w.settle();
    ASSERT_EQ(w.store->reads, 1);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            w.advance(kSecond / 2);
        w.item(QStringLiteral("i%1").arg(i), 5, 1);
        w.settle();
    }
    w.advance(2 * kSecond - 1);
    w.settle();
    EXPECT_EQ(w.store->reads, 1);
    w.advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return w.store->reads == 2; }));
    w.advance(60 * kSecond);
    w.settle();
    EXPECT_EQ(w.store->reads, 2);
    w.finish(*engine);
}

TEST(AlertEngineTiming, RequestsDuringAPassGiveExactlyOneMoreAndShareItsEnd)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    run(engine->start());
    ASSERT_EQ(w.store->reads, 1);
    int done = 0;
    auto counting = [&done](QCoro::Task<> t) -> QCoro::Task<> {
        co_await std::move(t);
        ++done;
    };
    auto first = counting(engine->evaluate());
    auto second = counting(engine->evaluate());
    auto third = counting(engine->evaluate());
    ASSERT_TRUE(test::waitUntil([&] { return done == 3; }));
    EXPECT_EQ(w.store->reads, 3);
    w.settle();
    EXPECT_EQ(w.store->reads, 3);
    run(engine->stop());
}

TEST(AlertEngineTiming, APeriodicPassEveryTenMinutes)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    run(engine->start());
    w.settle();
    w.advance(600 * kSecond - 1);
    w.settle();
    EXPECT_EQ(w.store->reads, 1);
    w.advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return w.store->reads == 2; }));
    w.advance(600 * kSecond);
    ASSERT_TRUE(test::waitUntil([&] { return w.store->reads == 3; }));
    w.finish(*engine);
}

Alert lowStockAlert(const QString &id, const QString &key, QDateTime raised, int count = 2)
{
    Alert a;
    a.id = id;
    a.kind = AlertKind::lowStock;
    a.dedupeKey = key;
    a.entityId = QStringLiteral("42");
    a.label = QStringLiteral("Gloves");
    a.args.insert(QStringLiteral("count"), json::Value(count));
    a.raisedAt = raised;
    return a;
}

AlertDraft lowStockDraft(int count = 2)
{
    AlertDraft d;
    d.kind = AlertKind::lowStock;
    d.dedupeKey = QStringLiteral("low_stock:42");
    d.entityId = QStringLiteral("42");
    d.label = QStringLiteral("Gloves");
    d.args.insert(QStringLiteral("count"), json::Value(count));
    return d;
}

TEST(AlertEngineReconcile, NewChangedUnchangedAndReturningConditions)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    const QDateTime t0 = w.now();

    run(engine->reconcile({lowStockDraft()}, t0));
    auto stored = w.storedAlert(QStringLiteral("7:low_stock:42"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->clinicId, QStringLiteral("7"));
    EXPECT_EQ(stored->raisedAt.toSecsSinceEpoch(), t0.toSecsSinceEpoch());
    EXPECT_EQ(w.outboxRows(QStringLiteral("alerts")), 1);

    // unchanged: nothing written
    w.advance(60 * kSecond);
    run(engine->reconcile({lowStockDraft()}, w.now()));
    EXPECT_EQ(w.outboxRows(QStringLiteral("alerts")), 1);

    // a count that changes updates the row and keeps its raising
    w.advance(60 * kSecond);
    run(engine->reconcile({lowStockDraft(3)}, w.now()));
    stored = w.storedAlert(QStringLiteral("7:low_stock:42"));
    EXPECT_EQ(stored->args.value(QStringLiteral("count")), json::Value(3));
    EXPECT_EQ(stored->raisedAt.toSecsSinceEpoch(), t0.toSecsSinceEpoch());
    EXPECT_EQ(w.outboxRows(QStringLiteral("alerts")), 2);

    struct Case {
        int goneMinutes;
        bool newRaising;
    } cases[] = {{10, false}, {31, true}};
    for (const Case &c : cases) {
        const QDateTime before = w.storedAlert(QStringLiteral("7:low_stock:42"))->raisedAt;
        run(engine->reconcile({}, w.now()));
        EXPECT_TRUE(w.storedAlert(QStringLiteral("7:low_stock:42"))->resolvedAt);
        w.advance(c.goneMinutes * 60 * kSecond);
        run(engine->reconcile({lowStockDraft(3)}, w.now()));
        stored = w.storedAlert(QStringLiteral("7:low_stock:42"));
        EXPECT_FALSE(stored->resolvedAt) << c.goneMinutes;
        EXPECT_EQ(stored->raisedAt.toSecsSinceEpoch(),
                  c.newRaising ? w.now().toSecsSinceEpoch() : before.toSecsSinceEpoch())
            << c.goneMinutes;
    }
    // machine-made rows: no audit row, no unsent work
    EXPECT_EQ(w.auditRows(QStringLiteral("alerts")), 0);
    EXPECT_EQ(run(w.engine->unsyncedChangeCount()), 0);
}

TEST(AlertEngineReconcile, OfTwoOpenRowsWithOneKeyTheLaterRaisingStays)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    const QDateTime now = w.now();
    run(w.alerts->save(lowStockAlert(QStringLiteral("7:old"), QStringLiteral("low_stock:42"), now.addSecs(-7200))));
    run(w.alerts->save(lowStockAlert(QStringLiteral("7:new"), QStringLiteral("low_stock:42"), now.addSecs(-3600))));
    run(engine->reconcile({lowStockDraft()}, now));
    EXPECT_TRUE(w.storedAlert(QStringLiteral("7:old"))->resolvedAt);
    EXPECT_FALSE(w.storedAlert(QStringLiteral("7:new"))->resolvedAt);
    EXPECT_FALSE(w.storedAlert(QStringLiteral("7:low_stock:42")));
}

TEST(AlertEngineReconcile, LongResolvedAlertsArePurgedWithTheirReceipts)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    const QDateTime now = w.now();
    for (const auto &[id, days] : {std::pair{QStringLiteral("7:a"), 31}, std::pair{QStringLiteral("7:b"), 29}}) {
        Alert a = lowStockAlert(id, id, now.addDays(-40));
        a.resolvedAt = now.addDays(-days);
        run(w.alerts->save(a));
    }
    run(w.alerts->markRead({QStringLiteral("7:a")}, QStringLiteral("u1")));
    run(engine->reconcile({}, now));
    EXPECT_FALSE(w.storedAlert(QStringLiteral("7:a")));
    EXPECT_TRUE(w.storedAlert(QStringLiteral("7:b")));
    const auto receipt = w.row(db::alertReceiptsTable(), QStringLiteral("7:a:u1"));
    ASSERT_TRUE(receipt);
    EXPECT_TRUE(receipt->boolean(QStringLiteral("deleted")));
}

TEST(AlertEngineReconcile, AnotherClinicsRowsAreLeftAlone)
{
    AlertWorld w;
    auto engine = w.makeEngine();
    ClinicSession::instance().clinicId = QStringLiteral("8");
    run(w.alerts->save(lowStockAlert(QStringLiteral("8:low_stock:42"), QStringLiteral("low_stock:42"), w.now())));
    ClinicSession::instance().clinicId = QStringLiteral("7");
    run(engine->reconcile({lowStockDraft()}, w.now()));
    EXPECT_FALSE(w.storedAlert(QStringLiteral("8:low_stock:42"))->resolvedAt);
    const auto ours = w.storedAlert(QStringLiteral("7:low_stock:42"));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->clinicId, QStringLiteral("7"));
    run(engine->reconcile({}, w.now()));
    EXPECT_FALSE(w.storedAlert(QStringLiteral("8:low_stock:42"))->resolvedAt);
}

ClinicSettings settingsMuting(const QStringList &muted)
{
    ClinicSettings s;
    s.clinicId = QStringLiteral("7");
    s.mutedAlertKinds = muted;
    return s;
}

TEST(AlertEnginePasses, MutingAKindResolvesItsAlertsAtThePassAfterTheChange)
{
    AlertWorld w;
    w.item(QStringLiteral("42"), 1, 3);
    auto engine = w.makeEngine();
    run(engine->start());
    w.settle();
    ASSERT_TRUE(w.storedAlert(QStringLiteral("7:low_stock:42")));
    const QDateTime firstRaise = w.storedAlert(QStringLiteral("7:low_stock:42"))->raisedAt;

    w.config.apply(settingsMuting({QStringLiteral("low_stock")}));
    w.advance(2 * kSecond);
    ASSERT_TRUE(test::waitUntil([&] { return w.store->reads == 2; }));
    w.settle();
    EXPECT_TRUE(w.storedAlert(QStringLiteral("7:low_stock:42"))->resolvedAt);

    // back after more than half an hour: a new raising
    w.advance(31 * 60 * kSecond);
    w.settle();
    w.config.apply(settingsMuting({}));
    const int reads = w.store->reads;
    w.advance(2 * kSecond);
    ASSERT_TRUE(test::waitUntil([&] { return w.store->reads > reads; }));
    w.settle();
    const auto again = w.storedAlert(QStringLiteral("7:low_stock:42"));
    EXPECT_FALSE(again->resolvedAt);
    EXPECT_GT(again->raisedAt, firstRaise);
    w.finish(*engine);
}

TEST(AlertEnginePasses, ARefusedWriteFailsThePassAndTheNextTriggerRunsAFullOne)
{
    AlertWorld w;
    w.item(QStringLiteral("42"), 1, 3);
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    auto engine = w.makeEngine();
    run(engine->start());
    EXPECT_TRUE(test::logged(test::LogLevel::error, QStringLiteral("Alerts"), QStringLiteral("evaluate failed")));
    EXPECT_FALSE(w.storedAlert(QStringLiteral("7:low_stock:42")));

    SyncEngine::deviceGateDeniesWrites = {};
    run(engine->evaluate());
    EXPECT_TRUE(w.storedAlert(QStringLiteral("7:low_stock:42")));
    run(engine->stop());
}

} // namespace
} // namespace orvik
