#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvik;

namespace {
json::Object patient(const QString &id, const QString &clinic, const QString &name = QStringLiteral("Ada"))
{
    return json::Object{{QStringLiteral("id"), id},
                        {QStringLiteral("clinic_id"), clinic},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("first_name"), name},
                        {QStringLiteral("last_name"), QStringLiteral("Lovelace")},
                        {QStringLiteral("created_at"), QStringLiteral("2000-01-01T00:00:00.000Z")},
                        {QStringLiteral("updated_at"), QStringLiteral("2000-01-01T00:00:00.000Z")},
                        {QStringLiteral("deleted"), false}};
}

// Queues without starting cycles, so a test decides when the push runs.
void queueQuietly(SyncEngine &engine, const QString &table, const QString &id, const json::Object &payload)
{
    auto previous = SyncEngine::deviceGateDeniesSync;
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    test::run(engine.enqueueUpsert(table, id, payload));
    SyncEngine::deviceGateDeniesSync = previous;
}
} // namespace

TEST(SyncPush, FourHundredFiftyRowsGoAs200And200And50ThenTheirAuditRows)
{
    test::SyncWorld w;
    auto engine = w.engine();
    for (int i = 0; i < 450; ++i)
        queueQuietly(*engine, QStringLiteral("patients"), QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')),
                     patient(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), w.clinicId));
    w.proxy.clear();
    test::run(engine->push());
    const QStringList posts = w.proxy.requests().filter(QStringLiteral("POST "));
    EXPECT_EQ(posts,
              (QStringList{QStringLiteral("POST /rest/v1/patients"), QStringLiteral("POST /rest/v1/patients"),
                           QStringLiteral("POST /rest/v1/patients"), QStringLiteral("POST /rest/v1/audit_log"),
                           QStringLiteral("POST /rest/v1/audit_log"), QStringLiteral("POST /rest/v1/audit_log")}));
    EXPECT_TRUE(w.outbox().empty());
    const QJsonArray stored = w.serverRows(QStringLiteral("patients"));
    EXPECT_EQ(stored.size(), 450);
    // stamped at push time, not with the queued value
    EXPECT_NE(stored.first().toObject().value(QStringLiteral("updated_at")).toString(),
              QStringLiteral("2000-01-01T00:00:00.000Z"));
    EXPECT_EQ(w.serverRows(QStringLiteral("audit_log")).size(), 450);
}

TEST(SyncPush, RefusalsAreHeldOrParkedAndFailuresCountedThenParked)
{
    test::SyncWorld w;
    int failNext = 0;
    SyncEngine::Options options;
    options.faultHook = [&](SyncFaultPoint point) {
        if (point == SyncFaultPoint::beforeSend && failNext > 0) {
            --failNext;
            throw StateError(QStringLiteral("odd failure"));
        }
    };
    auto engine = w.engine(options);
    // server-written table: permission refusal, held at 0 for ever
    queueQuietly(*engine, QStringLiteral("clinic_members"), QStringLiteral("m1"),
                 json::Object{{QStringLiteral("id"), QStringLiteral("m1")}, {QStringLiteral("clinic_id"), w.clinicId}});
    // no id: the server's not-null constraint, an invalid row
    queueQuietly(*engine, QStringLiteral("notes"), QStringLiteral("n1"),
                 json::Object{{QStringLiteral("clinic_id"), w.clinicId}, {QStringLiteral("text"), QStringLiteral("x")}});
    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries WHERE remote_table = 'audit_log'"), {},
                            {QStringLiteral("outbox_entries")}));

    test::run(engine->push());
    auto rows = w.outbox();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].attempts, 0);
    EXPECT_TRUE(rows[0].lastError->contains(QStringLiteral("42501")));
    EXPECT_EQ(rows[1].attempts, -1);
    EXPECT_EQ(engine->status().value().held, 2);
    EXPECT_EQ(
        test::logLinesWith(
            QStringLiteral(
                "push refused by server (upsert clinic_members id=m1): held for retry, not counted toward drop: "))
            .size(),
        1);

    // the 25th consecutive refusal parks the invalid row; the permission refusal stays held
    test::run(w.db->execute(QStringLiteral("UPDATE outbox_entries SET attempts = -24 WHERE row_id = 'n1'"), {},
                            {QStringLiteral("outbox_entries")}));
    test::run(engine->push());
    rows = w.outbox();
    EXPECT_EQ(rows[0].attempts, 0);
    EXPECT_EQ(rows[1].attempts, -25);
    EXPECT_EQ(test::logLinesWith(
                  QStringLiteral("): payload permanently refused by the server; preserved but no longer retried: "))
                  .size(),
              1);
    EXPECT_FALSE(test::run(engine->hasPending(QStringLiteral("notes"), QStringLiteral("n1"))));
    w.proxy.clear();
    test::run(engine->push());
    EXPECT_TRUE(w.proxy.requestsTo(QStringLiteral("/rest/v1/notes")).isEmpty()); // parked: no longer sent
    EXPECT_EQ(engine->status().value().held, 1);

    // a failure that is neither transient nor a refusal counts up, and the last attempt parks the row
    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries WHERE row_id = 'm1'"), {},
                            {QStringLiteral("outbox_entries")}));
    queueQuietly(*engine, QStringLiteral("alerts"), QStringLiteral("a1"),
                 json::Object{{QStringLiteral("id"), QStringLiteral("a1")}, {QStringLiteral("clinic_id"), w.clinicId}});
    failNext = 1;
    test::run(engine->push());
    EXPECT_EQ(w.outbox().back().attempts, 1);
    EXPECT_EQ(
        test::logLinesWith(QStringLiteral("push rejected (upsert alerts id=a1, attempt 1/25): Bad state: odd failure"))
            .size(),
        1);
    test::run(w.db->execute(QStringLiteral("UPDATE outbox_entries SET attempts = 24 WHERE row_id = 'a1'"), {},
                            {QStringLiteral("outbox_entries")}));
    failNext = 1;
    test::run(engine->push());
    const auto last = w.outbox().back();
    EXPECT_EQ(last.rowId, QStringLiteral("a1"));
    EXPECT_EQ(last.attempts, -25); // kept, not deleted
    EXPECT_EQ(test::logLinesWith(QStringLiteral("attempt 25/25")).size(), 1);
    test::run(engine->syncNow());
    EXPECT_EQ(engine->status().value().parked, 2);
}

TEST(SyncPush, ANetworkFailureOnTheThirdBatchKeepsAttemptsAndShowsOffline)
{
    test::SyncWorld w;
    int sends = 0;
    SyncEngine::Options options;
    options.faultHook = [&](SyncFaultPoint point) {
        if (point == SyncFaultPoint::beforeSend && ++sends == 3)
            w.proxy.setRefusing(true);
    };
    auto engine = w.engine(options);
    // three batches: patients, families, patients (audit rows come after)
    queueQuietly(*engine, QStringLiteral("patients"), QStringLiteral("p1"), patient(QStringLiteral("p1"), w.clinicId));
    queueQuietly(*engine, QStringLiteral("families"), QStringLiteral("f1"), patient(QStringLiteral("f1"), w.clinicId));
    queueQuietly(*engine, QStringLiteral("patients"), QStringLiteral("p2"), patient(QStringLiteral("p2"), w.clinicId));
    test::run(engine->syncNow());
    const auto rows = w.outbox();
    ASSERT_EQ(rows.size(), 4u); // p2 and the three audit rows, which go last
    const auto p2 =
        std::find_if(rows.begin(), rows.end(), [](const db::OutboxEntry &e) { return e.rowId == QStringLiteral("p2"); });
    ASSERT_NE(p2, rows.end());
    EXPECT_EQ(p2->attempts, 0);
    ASSERT_TRUE(p2->lastError);
    for (const auto &e : rows) {
        if (e.remoteTable == QStringLiteral("audit_log")) {
            EXPECT_FALSE(e.lastError); // later batches untouched
        }
    }
    const SyncSnapshot s = engine->status().value();
    EXPECT_EQ(s.phase, SyncPhase::offline);
    EXPECT_EQ(s.errorKind, SyncErrorKind::network);
    EXPECT_EQ(s.lastError, p2->lastError);
    EXPECT_TRUE(s.lastErrorAt);
    EXPECT_EQ(test::logLinesWith(QStringLiteral("sync deferred (network): ")).size(), 1);
}

TEST(SyncPush, RequestsDuringACycleCauseOneMorePassAndDisposeStopsBetweenBatches)
{
    test::SyncWorld w;
    test::RecordingHandler notes;
    SyncEngine *raw = nullptr;
    int sends = 0;
    SyncEngine::Options options;
    options.faultHook = [&](SyncFaultPoint point) {
        if (point != SyncFaultPoint::beforeSend)
            return;
        if (++sends == 1)
            for (int i = 0; i < 10; ++i) {
                auto t = raw->syncNow();
                Q_UNUSED(t);
            }
    };
    auto engine = w.engine(options);
    raw = engine.get();
    engine->registerHandler(notes.make(QStringLiteral("notes")));
    queueQuietly(*engine, QStringLiteral("alerts"), QStringLiteral("a1"),
                 json::Object{{QStringLiteral("id"), QStringLiteral("a1")}, {QStringLiteral("clinic_id"), w.clinicId}});
    w.proxy.clear();
    test::run(engine->syncNow());
    EXPECT_EQ(w.proxy.requestsTo(QStringLiteral("GET /rest/v1/notes")).size(), 2); // two passes, each pulling once
    EXPECT_EQ(engine->status().value().phase, SyncPhase::idle);

    // a dispose between two batches: the second is not sent and the status stays as it was
    queueQuietly(*engine, QStringLiteral("alerts"), QStringLiteral("a2"),
                 json::Object{{QStringLiteral("id"), QStringLiteral("a2")}, {QStringLiteral("clinic_id"), w.clinicId}});
    queueQuietly(*engine, QStringLiteral("families"), QStringLiteral("f2"), patient(QStringLiteral("f2"), w.clinicId));
    SyncEngine::Options stopping;
    stopping.faultHook = [&](SyncFaultPoint point) {
        if (point == SyncFaultPoint::afterServerCommit) {
            auto t = raw->dispose();
            Q_UNUSED(t);
        }
    };
    auto second = w.engine(stopping);
    raw = second.get();
    test::run(second->syncNow());
    EXPECT_EQ(second->status().value().phase, SyncPhase::syncing); // left as the cut-off cycle set it
    const auto rows = w.outbox();
    EXPECT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front().rowId, QStringLiteral("f2"));
}

TEST(SyncPush, ACrashAtAnyStepLosesNoChangeAndDuplicatesNone)
{
    test::SyncWorld w;
    const SyncFaultPoint points[] = {SyncFaultPoint::beforeSend, SyncFaultPoint::afterServerCommit,
                                     SyncFaultPoint::beforeLocalDelete};
    int round = 0;
    for (SyncFaultPoint at : points) {
        for (int hit : {1, 2, 3}) { // the first batch, a later batch, and the single-row path
            ++round;
            int seen = 0;
            SyncEngine::Options crashing;
            crashing.faultHook = [&](SyncFaultPoint point) {
                if (point == at && ++seen == hit)
                    throw SyncInterrupted();
            };
            auto engine = w.engine(crashing);
            for (int i = 0; i < 3; ++i)
                queueQuietly(*engine, QStringLiteral("patients"), QStringLiteral("r%1-%2").arg(round).arg(i),
                             patient(QStringLiteral("r%1-%2").arg(round).arg(i), w.clinicId));
            queueQuietly(*engine, QStringLiteral("families"), QStringLiteral("f%1").arg(round),
                         patient(QStringLiteral("f%1").arg(round), w.clinicId));
            try {
                test::run(engine->syncNow());
            } catch (const SyncInterrupted &) {
            }
            engine.reset(); // the process is gone; a new one starts over the same file
            auto next = w.engine();
            test::run(next->syncNow());
            EXPECT_TRUE(w.outbox().empty()) << "round " << round;
        }
    }
    EXPECT_EQ(w.serverRows(QStringLiteral("patients")).size(), round * 3);
    EXPECT_EQ(w.serverRows(QStringLiteral("families")).size(), round);
    const int localAudit = test::run(w.db->query(QStringLiteral("SELECT COUNT(*) FROM audit_log"))).rows[0][0].toInt();
    EXPECT_EQ(w.serverRows(QStringLiteral("audit_log")).size(), localAudit);
}

TEST(SyncPush, ARefusedRowsQuotedValuesStayInTheOutboxButNotInTheLog)
{
    test::SyncWorld w;
    auto engine = w.engine();
    // no last name: the server's not-null refusal quotes the failing row, phone number included
    queueQuietly(*engine, QStringLiteral("patients"), QStringLiteral("p-refused"),
                 json::Object{{QStringLiteral("id"), QStringLiteral("p-refused")},
                              {QStringLiteral("first_name"), QStringLiteral("Sara")},
                              {QStringLiteral("phone_number"), QStringLiteral("09127654321")},
                              {QStringLiteral("clinic_id"), w.clinicId},
                              {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00.000Z")},
                              {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00.000Z")}});
    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries WHERE remote_table = 'audit_log'"), {},
                            {QStringLiteral("outbox_entries")}));

    test::run(engine->push());
    const auto rows = w.outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].attempts, -1); // an invalid row, held
    ASSERT_TRUE(rows[0].lastError);
    EXPECT_TRUE(rows[0].lastError->contains(QStringLiteral("23502"))) << rows[0].lastError->toStdString();
    EXPECT_TRUE(rows[0].lastError->contains(QStringLiteral("09127654321"))); // support reads it whole there
    const QStringList lines = test::logLinesWith(QStringLiteral("upsert patients id=p-refused"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("null value in column \"last_name\""))) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral("7654321"))) << lines[0].toStdString();
    EXPECT_TRUE(w.serverRows(QStringLiteral("patients")).isEmpty());
}
