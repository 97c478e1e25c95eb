#include "../ui_stall_watchdog.h"
#include "data/repositories/offline_provider_repository.h"
#include "store_world.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <vector>

using namespace orvik;

namespace {

constexpr int kWrites = 300;

// One single-row insert committed on its own, kWrites times, on a raw connection in the given journal mode
// (synchronous=FULL in both); milliseconds per insert.
double bareInsertMs(const QString &path, const char *journalMode)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray mode = QByteArray("PRAGMA journal_mode = ") + journalMode;
    sqlite3_exec(db, mode.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS bare (id TEXT PRIMARY KEY, payload TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bare (id, payload) VALUES (?, ?)", -1, &st, nullptr);
    const QByteArray payload(200, 'p');
    test::UiStallWatchdog watchdog;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kWrites; ++i) {
        const QByteArray id = QByteArray(journalMode) + QByteArray::number(i);
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, payload.constData(), int(payload.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / kWrites;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ms;
}

} // namespace

// Not a timed test: prints what one store save (row, outbox entry, audit row and its entry, one commit)
// costs against one bare insert committed on its own into the same write-ahead log, the two taken in turns
// of kWrites / kRounds so that a change of the machine's load falls on both alike; the median of the turns'
// ratios is the figure. Then, with the store closed, a bare insert in the rollback journal.
TEST(StoreWriteBenchmark, DISABLED_WholeRowSaveAgainstBareInserts)
{
    constexpr int kRounds = 6;
    constexpr int kPerRound = kWrites / kRounds;
    test::StoreWorld w(QStringLiteral("bench.db"));
    auto providers = OfflineProviderRepository::create(w.db, *w.engine);
    test::run(providers->getProviders()); // opened and migrated before the clock runs
    const QString path = QDir(test::testHome()).filePath(QStringLiteral("bench.db"));

    // a second connection on the same file, in its write-ahead log, for the bare inserts
    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    sqlite3_exec(raw, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "CREATE TABLE IF NOT EXISTS bare (id TEXT PRIMARY KEY, payload TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO bare (id, payload) VALUES (?, ?)", -1, &st, nullptr), SQLITE_OK);
    const QByteArray payload(200, 'p');

    test::UiStallWatchdog watchdog;
    std::vector<double> ratios;
    double saveMs = 0;
    double bareMs = 0;
    int written = 0;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kPerRound; ++i, ++written)
            test::run(providers->saveProvider(Provider{QStringLiteral("pr-%1").arg(written),
                                                       QStringLiteral("Dr. Provider %1").arg(written),
                                                       QStringLiteral("DDS"), std::nullopt, true}));
        const double save = double(timer.nsecsElapsed()) / 1e6 / kPerRound;
        timer.restart();
        for (int i = 0; i < kPerRound; ++i) {
            const QByteArray id = QByteArray("wal") + QByteArray::number(r * kPerRound + i);
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, payload.constData(), int(payload.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        const double bare = double(timer.nsecsElapsed()) / 1e6 / kPerRound;
        std::cout << "turn " << r + 1 << ": store save " << save << " ms, bare WAL insert " << bare << " ms, x"
                  << save / bare << std::endl;
        ratios.push_back(save / bare);
        saveMs += save / kRounds;
        bareMs += bare / kRounds;
    }
    const double stallMs = watchdog.longestStallMs();
    sqlite3_finalize(st);
    sqlite3_close(raw);
    w.engine.reset();
    w.db.reset(); // closed: the raw connection below has the file to itself

    std::sort(ratios.begin(), ratios.end());
    const double median = (ratios[kRounds / 2 - 1] + ratios[kRounds / 2]) / 2;
    const double rollbackInsert = bareInsertMs(path, "DELETE");
    std::cout << "per write, " << kWrites << " each, one file: store save " << saveMs << " ms; bare insert WAL "
              << bareMs << " ms; save = x" << median << " bare WAL inserts (median of " << kRounds << " turns, x"
              << ratios.front() << " to x" << ratios.back() << "); bare rollback-journal insert " << rollbackInsert
              << " ms, save = x" << saveMs / rollbackInsert << "; longest UI-thread stall " << stallMs << " ms"
              << std::endl;
}
