#include "data/local/database/encrypted_database.h"

#include "core/errors/database_errors.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/local/database/app_database.h"
#include "data/local/database/database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace orvik::db {

namespace {

const QString kDBTag = QStringLiteral("DB");

// Stops at the first failure without a word: a leftover file is tried again at the next open.
void removeLegacyPlaintextDb(const std::function<QString()> &documentsFolder)
{
    const QString folder =
        documentsFolder ? documentsFolder() : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        return;
    for (const char *name : {"orvik_app.sqlite", "orvik_app.sqlite-wal", "orvik_app.sqlite-shm"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return;
    }
}

QCoro::Task<QString> keyFor(SecureStorage &storage, QString file)
{
    // a failure of the secure storage is not caught: it fails the open
    const std::optional<QString> stored = co_await storage.read(kCipherKeyEntry);
    const bool exists = QFileInfo::exists(file);
    // A log left without its file would be replayed into the new database of that name.
    if (!exists && !removeCompanionFiles(file))
        throw AppException(QStringLiteral("a log of a removed database could not be deleted beside ") + file);
    ResolvedCipherKey resolved;
    try {
        resolved = resolveCipherKey(exists, stored);
    } catch (const MissingCipherKeyException &e) {
        AppLogger::error(kDBTag, QStringLiteral("cipher key missing for an existing database"), e, e.stackTrace());
        throw;
    }
    if (resolved.source == CipherKeySource::created)
        co_await storage.write(kCipherKeyEntry, resolved.key); // before the file exists
    AppLogger::info(kDBTag, QStringLiteral("cipher key: ") + cipherKeySourceName(resolved.source));
    co_return resolved.key;
}

} // namespace

QString cipherKeySourceName(CipherKeySource source)
{
    return source == CipherKeySource::created ? QStringLiteral("created") : QStringLiteral("existing");
}

ResolvedCipherKey resolveCipherKey(bool databaseFileExists, const std::optional<QString> &storedKey)
{
    const QString trimmed = storedKey.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        return {trimmed, CipherKeySource::existing};
    if (databaseFileExists)
        throw MissingCipherKeyException();
    return {mintCipherKey(), CipherKeySource::created};
}

QString mintCipherKey()
{
    QByteArray bytes(32, Qt::Uninitialized);
    auto *rng = QRandomGenerator::system();
    for (auto &b : bytes)
        b = static_cast<char>(rng->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

namespace {
QCoro::Task<OpenPlan> encryptedPlan(std::shared_ptr<SecureStorage> storage, std::function<QString()> documents)
{
    removeLegacyPlaintextDb(documents);
    const QString folder = co_await AppSupportDir::get();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw AppException(QStringLiteral("the application-support folder could not be created: ") + folder);
    const QString path = QDir(folder).filePath(kDatabaseFileName);
    if (!storage)
        throw StateError(QStringLiteral("no secure storage for the database key"));
    QString key = co_await keyFor(*storage, path);
    OpenPlan plan{path, std::move(key)};
    co_return plan;
}
} // namespace

std::shared_ptr<DatabaseExecutor> openEncryptedDatabase(EncryptedDatabaseOptions options)
{
    auto storage = options.secureStorage;
    auto documents = options.documentsFolder;
    return std::make_shared<DatabaseExecutor>([storage, documents] { return encryptedPlan(storage, documents); });
}

QCoro::Task<> verifyDatabaseOpens(AppDatabase &db)
{
    std::exception_ptr failure;
    try {
        co_await db.query(QStringLiteral("SELECT 1"));
    } catch (const DatabaseUnavailableException &) {
        throw; // already says why (a newer schema)
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw DatabaseUnavailableException(failure);
}

} // namespace orvik::db
