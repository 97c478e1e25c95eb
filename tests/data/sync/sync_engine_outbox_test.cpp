#include "core/errors/refusals.h"
#include "core/monitoring/local_write_counter.h"
#include "data/device/device_telemetry.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/tables/audit_log_table.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_fixture.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {
// A local database and engine without a backend: cycles fail quietly offline, the outbox stays.
struct LocalWorld {
    std::shared_ptr<db::AppDatabase> db = test::SyncWorld::openDatabase(QStringLiteral("local.db"));
    std::shared_ptr<SupabaseClient> client;
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15), Qt::UTC)};
    std::unique_ptr<SyncEngine> engine;

    LocalWorld()
    {
        SyncEngine::resetProvidersForTests();
        SupabaseConfig config;
        config.url = QStringLiteral("http://127.0.0.1:9"); // nothing listens there
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_shared<SupabaseClient>(config);
        SyncEngine::Options options;
        options.clock = &clock;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        engine = std::make_unique<SyncEngine>(db, options);
        ClinicSession::instance().clinicId = QStringLiteral("clinic-1");
        ClinicSession::instance().userId = QStringLiteral("user-1");
    }
    ~LocalWorld()
    {
        test::waitUntil([this] { return !engine->isCycleRunning(); });
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().userId.reset();
        SyncEngine::resetProvidersForTests();
    }
    std::vector<db::OutboxEntry> outbox()
    {
        std::vector<db::OutboxEntry> out;
        for (const auto &row : test::run(db->select(db::outboxEntriesTable(), {}, {}, QStringLiteral("id"))))
            out.push_back(db::OutboxEntry::fromRow(row));
        return out;
    }
    int auditRows()
    {
        return test::run(db->query(QStringLiteral("SELECT COUNT(*) FROM audit_log"))).rows[0][0].toInt();
    }
};

template <class F>
QString thrownType(F &&f)
{
    try {
        f();
    } catch (const LocalDataChangedException &) {
        return QStringLiteral("LocalDataChanged");
    } catch (const WriteBlockedException &) {
        return QStringLiteral("WriteBlocked");
    } catch (...) {
        return QStringLiteral("other");
    }
    return QStringLiteral("none");
}
} // namespace

TEST(SyncEngineOutbox, AChangeQueuesItsRowThenItsAuditRowWithTheExactPayloads)
{
    LocalWorld w;
    SyncEngine::deviceGateDeniesSync = [] { return true; }; // keep the outbox as written
    const json::Object payload{{QStringLiteral("id"), QStringLiteral("pr-1")},
                               {QStringLiteral("clinic_id"), QStringLiteral("clinic-1")},
                               {QStringLiteral("name"), QStringLiteral("Dr. Kian")},
                               {QStringLiteral("updated_at"), QStringLiteral("2026-03-01T09:30:15.000Z")},
                               {QStringLiteral("deleted"), false}};
    test::run(w.engine->enqueueUpsert(QStringLiteral("providers"), QStringLiteral("pr-1"), payload));
    const auto rows = w.outbox();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].remoteTable, QStringLiteral("providers"));
    EXPECT_EQ(rows[0].operation, QStringLiteral("upsert"));
    EXPECT_EQ(rows[0].payload, json::write(payload));
    EXPECT_EQ(rows[0].attempts, 0);
    EXPECT_FALSE(rows[0].lastError);
    EXPECT_EQ(rows[0].createdAt.toUTC(), w.clock.now());

    EXPECT_EQ(rows[1].remoteTable, QStringLiteral("audit_log"));
    const auto audit = test::run(w.db->selectOne(db::auditLogTable(), QStringLiteral("id = ?"), {rows[1].rowId}));
    ASSERT_TRUE(audit);
    EXPECT_EQ(
        rows[1].payload,
        QStringLiteral("{\"id\":\"%1\",\"entity_table\":\"providers\",\"row_id\":\"pr-1\",\"operation\":\"upsert\","
                       "\"user_id\":\"user-1\",\"at\":\"2026-03-01T09:30:15.000Z\",\"clinic_id\":\"clinic-1\","
                       "\"updated_at\":\"2026-03-01T09:30:15.000Z\",\"deleted\":false}")
            .arg(rows[1].rowId));
    EXPECT_EQ(w.auditRows(), 1);
    EXPECT_EQ(w.engine->status().value().pending, 1); // the audit row is not an unsent change

    // tables that carry no audit row
    for (const char *table : {"alerts", "alert_receipts", "audit_log"})
        test::run(w.engine->enqueueUpsert(QString::fromUtf8(table), QStringLiteral("x"),
                                          json::Object{{QStringLiteral("id"), QStringLiteral("x")}}));
    EXPECT_EQ(w.outbox().size(), 5u);
    EXPECT_EQ(w.auditRows(), 1);
}

TEST(SyncEngineOutbox, AuditOperationIsDeleteOnlyForBooleanTrue)
{
    struct Case {
        json::Value deleted;
        bool present;
        const char *op;
    };
    const Case cases[] = {{true, true, "delete"},
                          {false, true, "upsert"},
                          {json::Value(), false, "upsert"},
                          {1, true, "upsert"},
                          {"true", true, "upsert"}};
    for (const Case &c : cases) {
        json::Object p{{QStringLiteral("id"), QStringLiteral("a")}};
        if (c.present)
            p.insert(QStringLiteral("deleted"), c.deleted);
        EXPECT_EQ(SyncEngine::auditOperationFor(p), QString::fromUtf8(c.op)) << c.deleted.toJson().toStdString();
    }
}

TEST(SyncEngineOutbox, WriteGateAndEnqueueRefuseInTheirOrders)
{
    LocalWorld w;
    const json::Object p{{QStringLiteral("id"), QStringLiteral("a")}};
    bool denied = true;
    SyncEngine::deviceGateDeniesWrites = [&] { return denied; };
    EXPECT_EQ(thrownType([&] { w.engine->assertCanWrite(QStringLiteral("patients")); }), QStringLiteral("WriteBlocked"));
    EXPECT_EQ(thrownType([&] { w.engine->assertCanWrite(QStringLiteral("audit_log")); }), QStringLiteral("none"));
    EXPECT_EQ(thrownType([&] { w.engine->assertCanWrite(QStringLiteral("account_deletion_requests")); }),
              QStringLiteral("none"));
    EXPECT_EQ(thrownType([&] { test::run(w.engine->enqueueUpsert(QStringLiteral("patients"), QStringLiteral("a"), p)); }),
              QStringLiteral("WriteBlocked"));

    // a stale job as well: the gate says the data changed, the enqueue that writes are blocked
    const GenerationTag old = LocalDataGeneration::capture();
    const HandOverToken token = LocalDataGeneration::bump();
    {
        LocalDataGeneration::Enter in(old);
        EXPECT_EQ(thrownType([&] { w.engine->assertCanWrite(QStringLiteral("patients")); }),
                  QStringLiteral("LocalDataChanged"));
        EXPECT_EQ(
            thrownType([&] { test::run(w.engine->enqueueUpsert(QStringLiteral("patients"), QStringLiteral("a"), p)); }),
            QStringLiteral("WriteBlocked"));
        denied = false;
        EXPECT_EQ(
            thrownType([&] { test::run(w.engine->enqueueUpsert(QStringLiteral("patients"), QStringLiteral("a"), p)); }),
            QStringLiteral("LocalDataChanged"));
    }
    LocalDataGeneration::settle(token);
    EXPECT_TRUE(w.outbox().empty());
    EXPECT_EQ(w.auditRows(), 0);
}

TEST(SyncEngineOutbox, AJobThatGoesStaleDuringItsEnqueueWritesNothing)
{
    LocalWorld w;
    // the hand-over lands while the change's rows are being written: the whole change is undone
    std::optional<HandOverToken> token;
    SyncEngine::Options options;
    options.clock = &w.clock;
    auto c = w.client;
    options.client = [c]() -> SupabaseClient & { return *c; };
    options.faultHook = [&](SyncFaultPoint p) {
        if (p == SyncFaultPoint::afterOutboxRow && !token)
            token = LocalDataGeneration::bump();
    };
    w.engine = std::make_unique<SyncEngine>(w.db, options);
    const GenerationTag tag = LocalDataGeneration::capture();
    auto task = LocalDataGeneration::startIn(tag, [&] {
        return w.engine->enqueueUpsert(QStringLiteral("patients"), QStringLiteral("p1"),
                                       json::Object{{QStringLiteral("id"), QStringLiteral("p1")}});
    });
    EXPECT_THROW(test::run(std::move(task)), LocalDataChangedException);
    ASSERT_TRUE(token);
    LocalDataGeneration::settle(*token);
    EXPECT_TRUE(w.outbox().empty());
    EXPECT_EQ(w.auditRows(), 0);
    EXPECT_TRUE(test::logLinesWith(QStringLiteral("audit log skipped")).isEmpty());
}

TEST(SyncEngineOutbox, ParkedRowsAreQueuedButNotPending)
{
    LocalWorld w;
    ClinicSession::instance().clinicId.clear(); // no clinic: the audit row cannot be written
    test::run(w.engine->enqueueUpsert(QStringLiteral("patients"), QStringLiteral("p1"),
                                      json::Object{{QStringLiteral("id"), QStringLiteral("p1")}}));
    EXPECT_EQ(test::logLinesWith(QStringLiteral("audit log skipped: ")).size(), 1);
    test::run(w.engine->enqueueUpsert(QStringLiteral("patients"), QStringLiteral("p2"),
                                      json::Object{{QStringLiteral("id"), QStringLiteral("p2")}}));
    test::run(w.db->execute(QStringLiteral("UPDATE outbox_entries SET attempts = -25 WHERE row_id = 'p1'"), {},
                            {QStringLiteral("outbox_entries")}));
    EXPECT_FALSE(test::run(w.engine->hasPending(QStringLiteral("patients"), QStringLiteral("p1"))));
    EXPECT_TRUE(test::run(w.engine->hasQueued(QStringLiteral("patients"), QStringLiteral("p1"))));
    EXPECT_TRUE(test::run(w.engine->hasPending(QStringLiteral("patients"), QStringLiteral("p2"))));
    EXPECT_FALSE(test::run(w.engine->hasQueued(QStringLiteral("families"), QStringLiteral("p1"))));
    EXPECT_EQ(test::run(w.engine->queuedRowIds()), (QSet<QString>{QStringLiteral("p1"), QStringLiteral("p2")}));
    EXPECT_EQ(test::run(w.engine->unsyncedChangeCount()), 1);
}

TEST(SyncEngineOutbox, HandlersReplaceInPlaceAndStartDisposeRenewTheFirstCycle)
{
    LocalWorld w;
    test::RecordingHandler a, b, c;
    w.engine->registerHandler(a.make(QStringLiteral("patients")));
    w.engine->registerHandler(b.make(QStringLiteral("families")));
    w.engine->registerHandler(c.make(QStringLiteral("patients")));
    EXPECT_EQ(w.engine->registeredTables(), (QStringList{QStringLiteral("patients"), QStringLiteral("families")}));
    test::run(w.engine->handler(QStringLiteral("patients"))
                  ->applyRemote(QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}));
    EXPECT_TRUE(a.rows.empty());
    EXPECT_EQ(c.rows.size(), 1u);

    // quiesce with no cycle ever run returns at once
    test::run(w.engine->quiesce());
    test::run(w.engine->start());
    test::waitUntil([&] { return w.engine->status().value().phase == SyncPhase::offline; });
    EXPECT_EQ(SyncEngine::globalStatus().value().phase, SyncPhase::offline); // mirrored
    test::run(w.engine->dispose());
    test::run(w.engine->start());
    EXPECT_FALSE(w.engine->firstCycle().isDone());
    test::run(w.engine->dispose());

    w.engine->resetLocalState();
    EXPECT_EQ(w.engine->status().value().phase, SyncPhase::idle);
    EXPECT_FALSE(w.engine->status().value().lastError);
    EXPECT_EQ(SyncEngine::globalStatus().value().phase, SyncPhase::idle);
}

TEST(SyncEngineOutbox, LocalWritesCountByClockHour)
{
    LocalWorld w;
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    SyncClock::setBaseClock(&w.clock); // writes are stamped by the server-corrected clock
    LocalWriteCounter::instance().forget();
    for (const char *id : {"pr-1", "pr-2", "pr-3"})
        test::run(w.engine->enqueueUpsert(QStringLiteral("providers"), QString::fromUtf8(id),
                                          json::Object{{QStringLiteral("id"), QString::fromUtf8(id)}}));
    const QMap<QDateTime, int> expected{{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), 3}};
    EXPECT_EQ(LocalWriteCounter::instance().byHour(), expected); // the audit rows are not writes of their own
    EXPECT_EQ(&DeviceTelemetry::localWrites(), &LocalWriteCounter::instance());
    LocalWriteCounter::instance().forget();
    SyncClock::setBaseClock(nullptr);
}
