// Not run by default (a benchmark, not a timed test). Run it with
//   build/tests/data_tests --gtest_also_run_disabled_tests --gtest_filter='*TableLayerBenchmark*'
#include "data/local/database/app_database.h"
#include "data/local/database_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

using namespace orvik;
using namespace orvik::db;

namespace {
constexpr int kRows = 10000;
}

TEST(TableLayerBenchmark, DISABLED_UpsertsThroughTheLayerAgainstBarePreparedInserts)
{
    const QString path = test::testDatabasePath(QStringLiteral("bench.db"));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);

    qint64 layerMs = 0;
    {
        auto db = test::openLayerDatabase(path);
        test::run(db->query(QStringLiteral("SELECT 1")));
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRows; ++i) {
            auto set = test::noteInsert(QStringLiteral("layer-%1").arg(i), QStringLiteral("title"), at);
            set.set(QStringLiteral("copies"), i).set(QStringLiteral("pinned"), i % 2 == 0);
            test::run(db->insertOrUpdate(std::move(set)));
        }
        layerMs = timer.elapsed();
    }

    qint64 bareMs = 0;
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        const QByteArray key = keyPragma(QStringLiteral("layer-test-key")).toUtf8();
        ASSERT_EQ(sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt *stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT INTO notes (id, title, copies, pinned, written_at) VALUES (?, ?, ?, ?, ?)",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRows; ++i) {
            const QByteArray id = QStringLiteral("bare-%1").arg(i).toUtf8();
            sqlite3_bind_text(stmt, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, "title", -1, SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 3, i);
            sqlite3_bind_int64(stmt, 4, i % 2 == 0 ? 1 : 0);
            sqlite3_bind_int64(stmt, 5, at.toSecsSinceEpoch());
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_reset(stmt);
        }
        bareMs = timer.elapsed();
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    std::printf("%d single-row upserts through the table layer: %lld ms\n"
                "%d bare prepared-statement inserts:          %lld ms\n"
                "ratio (layer / bare): %.2f\n",
                kRows, static_cast<long long>(layerMs), kRows, static_cast<long long>(bareMs),
                bareMs > 0 ? double(layerMs) / double(bareMs) : 0.0);
}
