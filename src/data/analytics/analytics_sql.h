#pragma once

#include "core/async/stream.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include "data/local/database/sql_executor.h"

namespace orvik::db {
class AppDatabase;
class SqliteConnection;
}

namespace orvik::analytics {

// An SQL fragment with the values its placeholders take, in order. Stored spellings are synced values,
// so they always travel as bound values, never in the SQL text.
struct SqlCondition {
    QString sql;
    QVariantList args;
};

// A query whose text and values are copied into the statement before the caller awaits it, so no
// temporary argument lives inside a co_await expression.
inline QCoro::Task<db::ResultSet> fetch(db::SqlExecutor &db, const QString &sql, const QVariantList &args = {})
{
    return db.query(sql, args);
}
// The same for the rows of one table.
inline QCoro::Task<std::vector<db::TableRow>> rowsOf(db::SqlExecutor &db, const db::TableDef &table,
                                                    const QString &where, const QVariantList &args = {},
                                                    const QString &orderBy = {})
{
    return db.select(table, where, args, orderBy);
}

// The same two reads on the database worker's own connection, for jobs that run there whole.
db::ResultSet rowsOn(db::SqliteConnection &connection, const QString &sql, const QVariantList &args = {});
std::vector<db::TableRow> tableRowsOn(db::SqliteConnection &connection, const db::TableDef &table, const QString &where,
                                      const QVariantList &args = {}, const QString &orderBy = {});

// Statement values without a braced list, which g++ 12 cannot carry into a coroutine frame.
template <class... T>
QVariantList bind(const T &...values)
{
    return QVariantList{QVariant(values)...};
}

// "?, ?, ?" for n values.
QString placeholders(qsizetype n);
QVariantList boundValues(const QStringList &values);
// "column IN (?, …)"; a condition that holds for nothing when the list is empty.
SqlCondition inList(const QString &column, const QStringList &values);
// "column NOT IN (?, …)"; an empty list excludes nothing.
SqlCondition notInList(const QString &column, const QStringList &values);

// A cell of a result row as text (NULL as the empty text), integer and real.
QString cellText(const QVariant &value);
std::optional<QString> cellTextOrNull(const QVariant &value);
qint64 cellInteger(const QVariant &value);
double cellReal(const QVariant &value);

// Every committed change touching one of the tables; the value names the changed ones among them.
Stream<QStringList> changesOfTables(const db::AppDatabase &db, QStringList tables);

} // namespace orvik::analytics
