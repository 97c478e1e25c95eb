#pragma once

#include "core/errors/app_exception.h"
#include "data/local/database/sql_functions.h"
#include "data/local/table/result_set.h"

#include <QHash>
#include <QVariantList>

#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace orvik::db {

// SQLite refused a statement; the text carries SQLite's message and the statement (never its arguments).
class SqliteException : public AppException {
public:
    SqliteException(int code, const QString &message) : AppException(message), code_(code) { }
    int code() const { return code_; }

private:
    int code_;
};

struct ExecResult {
    ResultSet rows;
    qint64 changes = 0; // rows this statement inserted, updated or deleted
    qint64 lastInsertRowId = 0;
    NotedChanges noted; // rows the statement's triggers noted as changed, per table
};

// One raw SQLite connection. Not thread-safe: only the database worker thread that opened it uses it.
class SqliteConnection {
public:
    // Opens (creating when missing) the file; throws SqliteException.
    static std::unique_ptr<SqliteConnection> open(const QString &path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Keys the connection and reads the schema, so that a wrong key fails now. The pass phrase is
    // placed in the PRAGMA with every "'" doubled and is scrubbed from any error text.
    void applyKey(const QString &passPhrase);

    // Write-ahead log with synchronous=FULL: a commit is one append to the log and one sync, durable
    // when it returns, and readers never wait for a writer. Set right after the key.
    void useWriteAheadLog();
    // Copies the log back into the file and empties it (at close).
    void checkpoint();

    // One prepared statement (cached by its text) with positional arguments in stored form.
    ExecResult execute(const QString &sql, const QVariantList &args = {});
    // Several statements without arguments (DDL).
    void executeScript(const QString &sql);

    int userVersion();
    void setUserVersion(int version);
    bool inTransaction() const;
    sqlite3 *handle() const { return db_; }
    // The rows noted as changed since the last call (see sql_functions.h).
    NotedChanges takeNoted() { return std::exchange(noted_, {}); }

private:
    explicit SqliteConnection(sqlite3 *db);
    sqlite3_stmt *prepared(const QString &sql);
    [[noreturn]] void fail(int code, const QString &sql) const;

    sqlite3 *db_;
    QHash<QString, sqlite3_stmt *> cache_;
    NotedChanges noted_;
};

// "PRAGMA key = '" + key with "'" doubled + "';"
QString keyPragma(const QString &passPhrase);

} // namespace orvik::db
