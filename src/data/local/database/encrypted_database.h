#pragma once

#include "core/secure/secure_storage.h"
#include "data/local/database/database_executor.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvik::db {

class AppDatabase;

inline const QString kCipherKeyEntry = QStringLiteral("orvik_db_cipher_key_v1");
inline const QString kDatabaseFileName = QStringLiteral("orvik_app_secure.db");

enum class CipherKeySource { existing, created };
QString cipherKeySourceName(CipherKeySource source);

struct ResolvedCipherKey {
    QString key;
    CipherKeySource source;
};

// Which key opens the file: a non-empty stored key (trimmed) as it is; none stored and no file: a new
// one; none stored but a file exists: MissingCipherKeyException (a new key never goes over a file).
ResolvedCipherKey resolveCipherKey(bool databaseFileExists, const std::optional<QString> &storedKey);

// 32 bytes from the system's secure random source as base64url with padding: 44 characters.
QString mintCipherKey();

struct EncryptedDatabaseOptions {
    std::shared_ptr<SecureStorage> secureStorage;
    // The Documents folder where earlier versions kept the plain database; empty when there is none.
    std::function<QString()> documentsFolder;
};

// An executor that opens the encrypted database at its first statement: removes the legacy plain
// files, resolves the key on the UI thread (storing a new key before the file exists), then opens
// and keys the connection on the worker.
std::shared_ptr<DatabaseExecutor> openEncryptedDatabase(EncryptedDatabaseOptions options);

// The start-up check: "SELECT 1" through the database (opening and migrating it when nothing did
// yet); any failure becomes DatabaseUnavailableException with the failure as its cause.
QCoro::Task<> verifyDatabaseOpens(AppDatabase &db);

} // namespace orvik::db
