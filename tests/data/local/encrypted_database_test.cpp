#include "core/errors/database_errors.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/local/database/app_database.h"
#include "data/local/database/database_files.h"
#include "data/local/database/encrypted_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace orvik;
using namespace orvik::db;

namespace {

// The in-memory store, counting reads and noting whether the database file existed at each write;
// it can be made to fail writes only.
class WatchedStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(const QString &key) override
    {
        ++reads;
        co_return co_await inner.read(key);
    }
    QCoro::Task<> write(const QString &key, const QString &value) override
    {
        fileExistedAtWrite = QFileInfo::exists(databasePath());
        if (failWrites)
            throw SecureStorageException(QStringLiteral("Keychain write failed (errSecInteractionNotAllowed)"));
        co_await inner.write(key, value);
    }
    QCoro::Task<> remove(const QString &key) override { co_await inner.remove(key); }

    static QString databasePath() { return QDir(platformAppSupportDir()).filePath(kDatabaseFileName); }

    InMemorySecureStorage inner;
    int reads = 0;
    bool failWrites = false;
    std::optional<bool> fileExistedAtWrite;
};

QString documentsDir()
{
    return QDir(test::testHome()).filePath(QStringLiteral("Documents"));
}

std::unique_ptr<AppDatabase> openApp(std::shared_ptr<SecureStorage> storage)
{
    return std::make_unique<AppDatabase>(openEncryptedDatabase({storage, [] { return documentsDir(); }}));
}

QString logText()
{
    return AppLogger::recentLines().join(QLatin1Char('\n'));
}

std::exception_ptr failureOf(QCoro::Task<> task)
{
    try {
        test::run(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

template <class E>
bool holds(std::exception_ptr e)
{
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const E &) {
        return true;
    } catch (...) {
    }
    return false;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens a file directly with a pass phrase, as a check of what key the file really has.
bool opensWith(const QString &path, const QString &passPhrase)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray pragma = keyPragma(passPhrase).toUtf8();
    const bool ok = sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

TEST(CipherKey, ResolutionByStoredKeyAndFilePresence)
{
    struct Case {
        const char *what;
        std::optional<QString> stored;
        bool fileExists;
        std::optional<QString> expectedKey; // none: a fresh key
        std::optional<CipherKeySource> source; // none: MissingCipherKeyException
    };
    const Case cases[] = {
        {"stored key, file present", QStringLiteral("k1"), true, QStringLiteral("k1"), CipherKeySource::existing},
        {"stored key, no file", QStringLiteral("k1"), false, QStringLiteral("k1"), CipherKeySource::existing},
        {"blanks around are dropped", QStringLiteral("  k1\t\n"), true, QStringLiteral("k1"), CipherKeySource::existing},
        {"no entry, no file", std::nullopt, false, std::nullopt, CipherKeySource::created},
        {"blank entry, no file", QStringLiteral("  "), false, std::nullopt, CipherKeySource::created},
        {"no entry, file present", std::nullopt, true, std::nullopt, std::nullopt},
        {"blank entry, file present", QStringLiteral(" \n"), true, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        if (!c.source) {
            EXPECT_THROW(resolveCipherKey(c.fileExists, c.stored), MissingCipherKeyException) << c.what;
            continue;
        }
        const auto r = resolveCipherKey(c.fileExists, c.stored);
        EXPECT_EQ(r.source, *c.source) << c.what;
        if (c.expectedKey)
            EXPECT_EQ(r.key, *c.expectedKey) << c.what;
        else
            EXPECT_EQ(r.key.size(), 44) << c.what;
    }
    EXPECT_EQ(cipherKeySourceName(CipherKeySource::created), QStringLiteral("created"));
    EXPECT_EQ(cipherKeySourceName(CipherKeySource::existing), QStringLiteral("existing"));
}

TEST(CipherKey, MintedKeysAre44Base64UrlCharactersEndingInOnePad)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}=$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString key = mintCipherKey();
        EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
        EXPECT_EQ(QByteArray::fromBase64(key.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(EncryptedDatabase, FirstOpenStoresANewKeyBeforeTheFileAndTheNextOpenReusesIt)
{
    AppLogger::init();
    auto storage = std::make_shared<WatchedStorage>();
    {
        auto db = openApp(storage);
        test::run(verifyDatabaseOpens(*db));
        test::run(db->execute(QStringLiteral("INSERT INTO sync_checkpoints (remote_table) VALUES (?)"),
                              {QStringLiteral("patients")}, {QStringLiteral("sync_checkpoints")}));
    }
    const QString key = storage->inner.entries().value(kCipherKeyEntry);
    EXPECT_EQ(key.size(), 44);
    EXPECT_EQ(storage->fileExistedAtWrite, std::optional<bool>(false)) << "the key is stored before the file exists";
    const QByteArray bytes = fileBytes(WatchedStorage::databasePath());
    ASSERT_GE(bytes.size(), 16);
    EXPECT_NE(bytes.left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_TRUE(opensWith(WatchedStorage::databasePath(), key));
    EXPECT_FALSE(opensWith(WatchedStorage::databasePath(), QStringLiteral("another key")));
    EXPECT_TRUE(logText().contains(QStringLiteral("cipher key: created")));

    auto again = openApp(storage);
    const auto rs = test::run(again->query(QStringLiteral("SELECT remote_table FROM sync_checkpoints")));
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("patients"));
    EXPECT_TRUE(logText().contains(QStringLiteral("cipher key: existing")));
    EXPECT_EQ(storage->inner.entries().value(kCipherKeyEntry), key) << "a stored key is never replaced";
    EXPECT_FALSE(logText().contains(key));
    EXPECT_FALSE(QFile::exists(AppLogger::logFilePath().value_or(QString()))
                 && fileBytes(*AppLogger::logFilePath()).contains(key.toLatin1()));
}

TEST(EncryptedDatabase, StoredKeyIsTrimmedForThePassPhraseAndQuotesAreEscaped)
{
    for (const QString &stored : {QStringLiteral("  padded-key \n"), QStringLiteral("it's ''quoted'")}) {
        auto storage = std::make_shared<WatchedStorage>();
        storage->inner.entries().insert(kCipherKeyEntry, stored);
        {
            auto db = openApp(storage);
            test::run(verifyDatabaseOpens(*db));
        }
        EXPECT_TRUE(opensWith(WatchedStorage::databasePath(), stored.trimmed())) << stored.toStdString();
        EXPECT_EQ(storage->inner.entries().value(kCipherKeyEntry), stored) << "the entry keeps its text";
        auto again = openApp(storage);
        EXPECT_NO_THROW(test::run(verifyDatabaseOpens(*again)));
        again.reset();
        removeDatabaseFiles(WatchedStorage::databasePath());
    }
}

TEST(EncryptedDatabase, WrongKeyFailsAtOpenAndTheKeyNeverAppearsInTheError)
{
    AppLogger::init();
    auto storage = std::make_shared<WatchedStorage>();
    test::run(verifyDatabaseOpens(*openApp(storage)));
    const QString wrong = QStringLiteral("wrong-key-0123456789abcdefghijklmnopqrstuvw=");
    storage->inner.entries().insert(kCipherKeyEntry, wrong);

    auto db = openApp(storage);
    const auto raw = failureOf([&]() -> QCoro::Task<> { co_await db->query(QStringLiteral("SELECT 1")); }());
    ASSERT_TRUE(holds<SqliteException>(raw));
    const auto checked = failureOf(verifyDatabaseOpens(*db));
    ASSERT_TRUE(holds<DatabaseUnavailableException>(checked));
    EXPECT_TRUE(errorText(checked).startsWith(QStringLiteral("DatabaseUnavailableException: ")));
    EXPECT_FALSE(errorText(checked).contains(wrong));
    EXPECT_FALSE(logText().contains(wrong));

    // a failed key check is tried again with the same key: once the file matches it, the open succeeds
    removeDatabaseFiles(WatchedStorage::databasePath());
    ASSERT_TRUE(opensWith(WatchedStorage::databasePath(), wrong)); // creates an empty file keyed with it
    EXPECT_NO_THROW(test::run(verifyDatabaseOpens(*db)));
    EXPECT_EQ(storage->reads, 2) << "one key resolution per database";
}

TEST(EncryptedDatabase, MissingKeyForAnExistingFileRefusesAndRemembersIt)
{
    AppLogger::init();
    for (const std::optional<QString> &entry : {std::optional<QString>(), std::optional<QString>(QStringLiteral(" \t"))}) {
        QDir().mkpath(platformAppSupportDir());
        QFile f(WatchedStorage::databasePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        const QByteArray before = fileBytes(WatchedStorage::databasePath());

        auto storage = std::make_shared<WatchedStorage>();
        if (entry)
            storage->inner.entries().insert(kCipherKeyEntry, *entry);
        auto db = openApp(storage);
        const auto first = failureOf(verifyDatabaseOpens(*db));
        ASSERT_TRUE(holds<DatabaseUnavailableException>(first));
        try {
            std::rethrow_exception(first);
        } catch (const DatabaseUnavailableException &e) {
            EXPECT_TRUE(holds<MissingCipherKeyException>(e.cause()));
        }
        const auto second = failureOf([&]() -> QCoro::Task<> { co_await db->query(QStringLiteral("SELECT 1")); }());
        EXPECT_TRUE(holds<MissingCipherKeyException>(second)) << "the outcome is remembered";
        EXPECT_EQ(storage->reads, 1);
        EXPECT_FALSE(storage->fileExistedAtWrite.has_value()) << "no key is written";
        EXPECT_EQ(storage->inner.entries().value(kCipherKeyEntry, QStringLiteral("<none>")),
                  entry.value_or(QStringLiteral("<none>")));
        EXPECT_EQ(fileBytes(WatchedStorage::databasePath()), before) << "the file is left untouched";
        EXPECT_TRUE(logText().contains(QStringLiteral("cipher key missing for an existing database")));
        db.reset();
        removeDatabaseFiles(WatchedStorage::databasePath());
    }
}

TEST(EncryptedDatabase, SecureStorageFailuresFailTheOpenWithAKeychainCause)
{
    // a locked store on read, then a store that reads but refuses the write of a new key
    for (const bool failOnWrite : {false, true}) {
        auto storage = std::make_shared<WatchedStorage>();
        if (failOnWrite)
            storage->failWrites = true;
        else
            storage->inner.setUnavailable(true);
        auto db = openApp(storage);
        const auto failure = failureOf(verifyDatabaseOpens(*db));
        ASSERT_TRUE(holds<DatabaseUnavailableException>(failure));
        try {
            std::rethrow_exception(failure);
        } catch (const DatabaseUnavailableException &e) {
            EXPECT_TRUE(holds<SecureStorageException>(e.cause()));
            EXPECT_TRUE(looksLikeKeychainError(errorText(e.cause()))) << errorText(e.cause()).toStdString();
        }
        EXPECT_FALSE(QFile::exists(WatchedStorage::databasePath())) << "no database without a stored key";

        // remembered until the application starts again, even once the store works
        storage->inner.setUnavailable(false);
        storage->failWrites = false;
        EXPECT_TRUE(holds<SecureStorageException>(
            failureOf([&]() -> QCoro::Task<> { co_await db->query(QStringLiteral("SELECT 1")); }())));
        EXPECT_EQ(storage->reads, 1);
    }
}

TEST(EncryptedDatabase, LegacyPlainFilesInDocumentsAreDeletedAtEveryOpen)
{
    auto plant = [] {
        QDir().mkpath(documentsDir());
        for (const char *name : {"orvik_app.sqlite", "orvik_app.sqlite-wal", "orvik_app.sqlite-shm"}) {
            QFile f(QDir(documentsDir()).filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write("SQLite format 3");
        }
    };
    auto gone = [] {
        return QDir(documentsDir()).entryList(QStringList{QStringLiteral("orvik_app.sqlite*")}, QDir::Files).isEmpty();
    };
    auto storage = std::make_shared<WatchedStorage>();
    plant();
    test::run(verifyDatabaseOpens(*openApp(storage)));
    EXPECT_TRUE(gone());
    plant(); // and again when the encrypted file already exists
    test::run(verifyDatabaseOpens(*openApp(storage)));
    EXPECT_TRUE(gone());

    // no Documents folder: nothing to remove and the open goes on
    auto db = std::make_unique<AppDatabase>(openEncryptedDatabase({storage, [] { return QString(); }}));
    EXPECT_NO_THROW(test::run(verifyDatabaseOpens(*db)));
}
