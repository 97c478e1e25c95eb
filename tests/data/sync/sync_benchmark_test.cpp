#include "data/sync/sync_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>

using namespace orvik;

namespace {
// 10,000 one-row inserts of the same payloads straight into SQLite, each its own statement.
qint64 bareWritesMs(const std::vector<QString> &payloads)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(test::testHome()).filePath(QStringLiteral("bare.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, row_id TEXT, payload TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t (row_id, payload) VALUES (?, ?)", -1, &st, nullptr);
    QElapsedTimer timer;
    timer.start();
    int i = 0;
    for (const QString &p : payloads) {
        const QByteArray id = QByteArray::number(i++);
        const QByteArray bytes = p.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    const qint64 ms = std::max<qint64>(1, timer.elapsed());
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ms;
}
} // namespace

// Not a timed test: prints what queueing, pushing and pulling 10,000 rows cost on loopback.
TEST(SyncEngineBenchmark, DISABLED_QueuePushAndPullTenThousandRows)
{
    constexpr int kRows = 10000;
    test::SyncWorld w;
    std::vector<json::Object> payloads;
    std::vector<QString> texts;
    for (int i = 0; i < kRows; ++i) {
        payloads.push_back(json::Object{{QStringLiteral("id"), QStringLiteral("b%1").arg(i)},
                                        {QStringLiteral("clinic_id"), w.clinicId},
                                        {QStringLiteral("text"), QStringLiteral("note %1").arg(i)},
                                        {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00.000Z")},
                                        {QStringLiteral("deleted"), false}});
        texts.push_back(json::write(payloads.back()));
    }
    const qint64 bare = bareWritesMs(texts);
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    auto engine = w.engine();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRows; ++i)
        test::run(engine->enqueueUpsert(QStringLiteral("alerts"), QStringLiteral("b%1").arg(i), payloads[size_t(i)]));
    const qint64 queue = timer.restart();
    test::run(engine->push());
    const qint64 push = timer.restart();
    test::RecordingHandler alerts;
    engine->registerHandler(alerts.make(QStringLiteral("alerts")));
    test::run(engine->pullAll(engine->epoch()));
    const qint64 pull = timer.elapsed();
    EXPECT_EQ(alerts.rows.size(), size_t(kRows));
    std::cout << "bare SQLite writes: " << bare << " ms; queue x" << double(queue) / bare << ", push x"
              << double(push) / bare << ", pull x" << double(pull) / bare << std::endl;
}
