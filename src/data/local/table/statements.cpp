#include "data/local/table/statements.h"

#include "data/local/table/ddl.h"
#include "data/local/table/sql_value.h"

namespace orvik::db {

Statement insertStatement(const Companion &values, InsertMode mode)
{
    const auto &table = values.table();
    Statement s;
    s.writes << table.sqlName;
    QStringList names, marks, updates;
    for (int i : values.presentIndexes()) {
        const auto &c = table.columns[static_cast<size_t>(i)];
        names << quoteIdentifier(c.sqlName);
        marks << QStringLiteral("?");
        s.args << toStorage(c.type, *values.at(i));
        if (!table.primaryKey.contains(c.sqlName))
            updates << quoteIdentifier(c.sqlName) + QStringLiteral(" = excluded.") + quoteIdentifier(c.sqlName);
    }
    const QString verb =
        mode == InsertMode::OrIgnore ? QStringLiteral("INSERT OR IGNORE INTO ") : QStringLiteral("INSERT INTO ");
    if (names.isEmpty())
        s.sql = verb + quoteIdentifier(table.sqlName) + QStringLiteral(" DEFAULT VALUES");
    else
        s.sql = verb + quoteIdentifier(table.sqlName) + QStringLiteral(" (") + names.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (mode == InsertMode::OrUpdate && !names.isEmpty()) {
        QStringList key;
        for (const auto &k : table.primaryKey)
            key << quoteIdentifier(k);
        s.sql += QStringLiteral(" ON CONFLICT (") + key.join(QStringLiteral(", ")) + QStringLiteral(") DO ");
        s.sql += updates.isEmpty() ? QStringLiteral("NOTHING")
                                   : QStringLiteral("UPDATE SET ") + updates.join(QStringLiteral(", "));
    }
    return s;
}

Statement updateStatement(const Companion &values, const QString &where, const QVariantList &whereArgs)
{
    const auto &table = values.table();
    Statement s;
    s.writes << table.sqlName;
    QStringList sets;
    for (int i : values.presentIndexes()) {
        const auto &c = table.columns[static_cast<size_t>(i)];
        sets << quoteIdentifier(c.sqlName) + QStringLiteral(" = ?");
        s.args << toStorage(c.type, *values.at(i));
    }
    s.sql = QStringLiteral("UPDATE ") + quoteIdentifier(table.sqlName) + QStringLiteral(" SET ")
        + sets.join(QStringLiteral(", "));
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where;
    s.args << argumentsToStorage(whereArgs);
    return s;
}

Statement deleteStatement(const TableDef &table, const QString &where, const QVariantList &whereArgs)
{
    Statement s;
    s.writes << table.sqlName;
    s.sql = QStringLiteral("DELETE FROM ") + quoteIdentifier(table.sqlName);
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where;
    s.args = argumentsToStorage(whereArgs);
    return s;
}

Statement selectStatement(const TableDef &table, const QString &where, const QVariantList &whereArgs,
                          const QString &orderBy, int limit)
{
    QStringList cols;
    for (const auto &c : table.columns)
        cols << quoteIdentifier(c.sqlName);
    Statement s;
    s.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + quoteIdentifier(table.sqlName);
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        s.sql += QStringLiteral(" ORDER BY ") + orderBy;
    if (limit >= 0)
        s.sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    s.args = argumentsToStorage(whereArgs);
    return s;
}

QString aliasedColumnsSql(const TableDef &table, const QString &alias)
{
    QStringList cols;
    for (const auto &c : table.columns)
        cols << quoteIdentifier(alias) + QLatin1Char('.') + quoteIdentifier(c.sqlName) + QStringLiteral(" AS ")
                + quoteIdentifier(alias + QLatin1Char('.') + c.sqlName);
    return cols.join(QStringLiteral(", "));
}

} // namespace orvik::db
