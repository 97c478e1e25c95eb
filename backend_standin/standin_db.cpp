#include "standin_db.h"

#include <sqlite3.h>

namespace standin {

Db::Db(const QString &path)
{
    if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
        throw DbError("cannot open " + path.toStdString());
    sqlite3_busy_timeout(db_, 5000);
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

Db::~Db()
{
    sqlite3_close(db_);
}

namespace {
struct Stmt {
    sqlite3_stmt *s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

void bindAll(sqlite3 *db, sqlite3_stmt *s, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(s, i + 1);
        } else if (v.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int(s, i + 1, v.toBool() ? 1 : 0);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
                   || v.typeId() == QMetaType::ULongLong) {
            rc = sqlite3_bind_int64(s, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(s, i + 1, v.toDouble());
        } else {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(s, i + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw DbError(sqlite3_errmsg(db));
    }
}
} // namespace

std::vector<QVariantMap> Db::query(const QString &sql, const QVariantList &binds)
{
    Stmt st;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &st.s, nullptr) != SQLITE_OK)
        throw DbError(std::string(sqlite3_errmsg(db_)) + " in " + text.toStdString());
    bindAll(db_, st.s, binds);
    std::vector<QVariantMap> rows;
    for (;;) {
        const int rc = sqlite3_step(st.s);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw DbError(sqlite3_errmsg(db_));
        QVariantMap row;
        const int n = sqlite3_column_count(st.s);
        for (int c = 0; c < n; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(st.s, c));
            switch (sqlite3_column_type(st.s, c)) {
            case SQLITE_INTEGER: row.insert(name, static_cast<qint64>(sqlite3_column_int64(st.s, c))); break;
            case SQLITE_FLOAT: row.insert(name, sqlite3_column_double(st.s, c)); break;
            case SQLITE_NULL: row.insert(name, QVariant()); break;
            default:
                row.insert(name,
                           QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.s, c)),
                                             sqlite3_column_bytes(st.s, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void Db::exec(const QString &sql, const QVariantList &binds)
{
    query(sql, binds);
}

QVariant Db::scalar(const QString &sql, const QVariantList &binds)
{
    const auto rows = query(sql, binds);
    if (rows.empty() || rows.front().isEmpty())
        return {};
    return rows.front().first();
}

int Db::changes() const
{
    return sqlite3_changes(db_);
}

void Db::rollback()
{
    try {
        exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError &) {
    }
}

} // namespace standin
