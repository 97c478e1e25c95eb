#include "data/local/database/sqlite_connection.h"

#include <sqlite3.h>

namespace orvik::db {

namespace {
constexpr int kStatementCacheLimit = 256;

QString messageOf(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}
} // namespace

QString keyPragma(const QString &passPhrase)
{
    QString escaped = passPhrase;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("PRAGMA key = '") + escaped + QStringLiteral("';");
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = messageOf(db);
        sqlite3_close_v2(db);
        throw SqliteException(
            rc, QStringLiteral("SqliteException(%1): %2, while opening the database file").arg(rc).arg(msg));
    }
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::SqliteConnection(sqlite3 *db) : db_(db)
{
    registerSqlFunctions(db_, &noted_);
}

SqliteConnection::~SqliteConnection()
{
    for (auto *stmt : std::as_const(cache_))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

void SqliteConnection::applyKey(const QString &passPhrase)
{
    const QByteArray pragma = keyPragma(passPhrase).toUtf8();
    auto scrub = [&](QString text) {
        // SQLite's own messages may echo statement text: the key never leaves in an error
        if (!passPhrase.isEmpty())
            text.replace(passPhrase, QStringLiteral("[key]"));
        return text;
    };
    char *err = nullptr;
    int rc = sqlite3_exec(db_, pragma.constData(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) {
        sqlite3_free(err);
        err = nullptr;
        rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, &err);
    }
    if (rc != SQLITE_OK) {
        const QString msg = scrub(err ? QString::fromUtf8(err) : messageOf(db_));
        sqlite3_free(err);
        throw SqliteException(rc, QStringLiteral("SqliteException(%1): %2, while keying the database").arg(rc).arg(msg));
    }
    sqlite3_free(err);
}

void SqliteConnection::fail(int code, const QString &sql) const
{
    throw SqliteException(
        code, QStringLiteral("SqliteException(%1): %2, while running: %3").arg(code).arg(messageOf(db_), sql));
}

sqlite3_stmt *SqliteConnection::prepared(const QString &sql)
{
    if (auto *cached = cache_.value(sql))
        return cached;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    if (cache_.size() >= kStatementCacheLimit) {
        for (auto *old : std::as_const(cache_))
            sqlite3_finalize(old);
        cache_.clear();
    }
    cache_.insert(sql, stmt);
    return stmt;
}

ExecResult SqliteConnection::execute(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *stmt = prepared(sql);
    struct Reset {
        sqlite3_stmt *s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};

    if (sqlite3_bind_parameter_count(stmt) != args.size())
        throw SqliteException(SQLITE_RANGE,
                              QStringLiteral("SqliteException: %1 arguments for %2 placeholders in: %3")
                                  .arg(args.size())
                                  .arg(sqlite3_bind_parameter_count(stmt))
                                  .arg(sql));
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &a = args[i];
        int rc = SQLITE_OK;
        if (!a.isValid() || a.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int64(stmt, i + 1, a.toLongLong());
        } else if (a.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(stmt, i + 1, a.toDouble());
        } else if (a.typeId() == QMetaType::QByteArray) {
            const QByteArray b = a.toByteArray();
            rc = sqlite3_bind_blob64(stmt, i + 1, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray t = a.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, i + 1, t.constData(), static_cast<sqlite3_uint64>(t.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            fail(rc, sql);
    }

    ExecResult result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        result.rows.columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    const qint64 before = sqlite3_total_changes64(db_);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(rc, sql);
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: row.emplace_back(static_cast<qint64>(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c)));
                break;
            case SQLITE_BLOB:
                row.emplace_back(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
                break;
            default: row.emplace_back(); break;
            }
        }
        result.rows.rows.push_back(std::move(row));
    }
    // The statement's own rows: what its triggers write besides (the search keys) is not counted.
    result.changes = sqlite3_total_changes64(db_) != before ? sqlite3_changes64(db_) : 0;
    if (!noted_.isEmpty())
        result.noted = std::exchange(noted_, {});
    result.lastInsertRowId = sqlite3_last_insert_rowid(db_);
    return result;
}

void SqliteConnection::executeScript(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : messageOf(db_);
        sqlite3_free(err);
        throw SqliteException(rc, QStringLiteral("SqliteException(%1): %2, while running: %3").arg(rc).arg(msg, sql));
    }
}

void SqliteConnection::useWriteAheadLog()
{
    const auto mode = execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    const QString answered = mode.rows.isEmpty() ? QString() : mode.rows.rows[0][0].toString();
    // a database in memory keeps its own journal; a file that refuses the log is not opened half-way
    if (answered != QStringLiteral("wal") && answered != QStringLiteral("memory"))
        throw SqliteException(SQLITE_ERROR,
                              QStringLiteral("SqliteException: the database refused the write-ahead "
                                             "log (journal mode %1)")
                                  .arg(answered));
    executeScript(QStringLiteral("PRAGMA synchronous = FULL"));
}

void SqliteConnection::checkpoint()
{
    executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

int SqliteConnection::userVersion()
{
    const auto r = execute(QStringLiteral("PRAGMA user_version"));
    return r.rows.isEmpty() ? 0 : r.rows.rows[0][0].toInt();
}

void SqliteConnection::setUserVersion(int version)
{
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

} // namespace orvik::db
