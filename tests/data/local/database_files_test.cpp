// The database's write-ahead log: how it is opened, that commits survive a close, and that its companion
// files go with the file and lose the pages of wiped rows.
#include "core/async/clock.h"
#include "core/logging/app_support_dir.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/local/database/app_database.h"
#include "data/local/database/database_files.h"
#include "data/local/database/encrypted_database.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::db;

namespace {

QString pathOf(const QString &name)
{
    return QDir(test::testHome()).filePath(name);
}

std::shared_ptr<AppDatabase> openPlain(const QString &path)
{
    return std::make_shared<AppDatabase>(DatabaseExecutor::forFile(path, std::nullopt));
}

QString firstCell(SqlExecutor &db, const QString &sql)
{
    return test::run(db.query(sql)).rows.at(0).at(0).toString();
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(DatabaseFiles, AnOpenedDatabaseRunsTheWriteAheadLogDurablyAtEveryCommit)
{
    auto plain = openPlain(pathOf(QStringLiteral("plain.db")));
    EXPECT_EQ(firstCell(*plain, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(firstCell(*plain, QStringLiteral("PRAGMA synchronous")), QStringLiteral("2")); // FULL

    auto storage = std::make_shared<InMemorySecureStorage>();
    auto encrypted = std::make_shared<AppDatabase>(
        openEncryptedDatabase({storage, [] { return QDir(test::testHome()).filePath(QStringLiteral("Documents")); }}));
    EXPECT_EQ(firstCell(*encrypted, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(firstCell(*encrypted, QStringLiteral("PRAGMA synchronous")), QStringLiteral("2"));
}

TEST(DatabaseFiles, ADatabaseWrittenClosedAndReopenedKeepsEveryCommittedRow)
{
    const QString path = pathOf(QStringLiteral("kept.db"));
    {
        auto db = openPlain(path);
        for (int i = 0; i < 40; ++i)
            test::run(
                db->execute(QStringLiteral("INSERT INTO sync_checkpoints (remote_table, last_pulled_at) VALUES (?, ?)"),
                            {QStringLiteral("t%1").arg(i), qint64(i)}, {QStringLiteral("sync_checkpoints")}));
        std::function<QCoro::Task<>(SqlExecutor &)> body = [](SqlExecutor &tx) -> QCoro::Task<> {
            auto inserting = tx.execute(QStringLiteral("INSERT INTO sync_checkpoints (remote_table, last_pulled_at) "
                                                       "VALUES ('in-transaction', 1)"),
                                        {}, {QStringLiteral("sync_checkpoints")});
            co_await std::move(inserting);
        };
        test::run(db->transaction(body));
        EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal"))) << "commits go to the log while open";
    }
    // the close copied the log back: the file alone holds every commit
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    auto reopened = openPlain(path);
    EXPECT_EQ(firstCell(*reopened, QStringLiteral("SELECT COUNT(*) FROM sync_checkpoints")), QStringLiteral("41"));
}

TEST(DatabaseFiles, APurgeLeavesNoPageOfTheWipedRowsInTheLog)
{
    const QString path = pathOf(QStringLiteral("purged.db"));
    const QByteArray marker("Marker-Sara-Ahmadi-0912");
    auto db = openPlain(path);
    test::run(db->execute(QStringLiteral("INSERT INTO sync_checkpoints (remote_table, last_pulled_at) VALUES (?, 1)"),
                          {QString::fromLatin1(marker)}, {QStringLiteral("sync_checkpoints")}));
    ASSERT_TRUE(bytesOf(path + QStringLiteral("-wal")).contains(marker)) << "the fixture puts the row in the log";

    test::run(LocalDataWipe::clearAllTables(*db, QString()));
    EXPECT_TRUE(test::run(LocalDataWipe::compactDatabase(*db, Clock::system())));

    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    EXPECT_FALSE(bytesOf(path).contains(marker));
    EXPECT_FALSE(bytesOf(path + QStringLiteral("-shm")).contains(marker));
}

TEST(DatabaseFiles, RemovingADatabaseTakesItsCompanionsAndAnOrphanedLogNeverReachesANewFile)
{
    const QString path = pathOf(QStringLiteral("removed.db"));
    writeFile(path, "main");
    writeFile(path + QStringLiteral("-wal"), "log");
    writeFile(path + QStringLiteral("-shm"), "index");
    EXPECT_TRUE(removeDatabaseFiles(path));
    for (const QString &file : QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();

    // a log whose database is gone is removed before a new database of that name is made
    const QString appFile = QDir(platformAppSupportDir()).filePath(kDatabaseFileName);
    ASSERT_TRUE(QDir().mkpath(platformAppSupportDir()));
    writeFile(appFile + QStringLiteral("-wal"), QByteArray(4096, 'x'));
    writeFile(appFile + QStringLiteral("-shm"), QByteArray(4096, 'y'));
    auto storage = std::make_shared<InMemorySecureStorage>();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabase({storage, [] { return QString(); }}));
    EXPECT_EQ(firstCell(*db, QStringLiteral("SELECT COUNT(*) FROM outbox_entries")), QStringLiteral("0"));
    EXPECT_FALSE(bytesOf(appFile + QStringLiteral("-wal")).contains(QByteArray(64, 'x')));
    EXPECT_FALSE(bytesOf(appFile + QStringLiteral("-shm")).contains(QByteArray(64, 'y')));
}
