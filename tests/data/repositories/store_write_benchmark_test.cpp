#include "../ui_stall_watchdog.h"
#include "data/repositories/offline_provider_repository.h"
#include "store_world.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>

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
// costs against one bare insert committed on its own, in the write-ahead log and in the rollback journal.
TEST(StoreWriteBenchmark, DISABLED_WholeRowSaveAgainstBareInserts)
{
    test::StoreWorld w(QStringLiteral("bench.db"));
    auto providers = OfflineProviderRepository::create(w.db, *w.engine);
    test::run(providers->getProviders()); // opened and migrated before the clock runs

    test::UiStallWatchdog watchdog;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kWrites; ++i)
        test::run(
            providers->saveProvider(Provider{QStringLiteral("pr-%1").arg(i), QStringLiteral("Dr. Provider %1").arg(i),
                                             QStringLiteral("DDS"), std::nullopt, true}));
    const double save = double(timer.nsecsElapsed()) / 1e6 / kWrites;
    const double stallMs = watchdog.longestStallMs();
    const QString path = QDir(test::testHome()).filePath(QStringLiteral("bench.db"));
    w.engine.reset();
    w.db.reset(); // closed: the raw connection below has the file to itself

    const double walInsert = bareInsertMs(path, "WAL");
    const double rollbackInsert = bareInsertMs(path, "DELETE");
    std::cout << "per write, " << kWrites << " each, one file: store save " << save << " ms; bare insert WAL "
              << walInsert << " ms, rollback journal " << rollbackInsert << " ms; save = x" << save / walInsert
              << " bare WAL inserts = x" << save / rollbackInsert << " bare rollback-journal inserts; longest UI-thread "
              << "stall " << stallMs << " ms" << std::endl;
}
