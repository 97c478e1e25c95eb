#include "data/local/table/ddl.h"

namespace orvik::db {

QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString sqlTypeName(SqlType type)
{
    switch (type) {
    case SqlType::Text: return QStringLiteral("TEXT");
    case SqlType::Real: return QStringLiteral("REAL");
    case SqlType::Integer:
    case SqlType::Boolean:
    case SqlType::DateTime: return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

QString columnDeclarationSql(const ColumnDef &column, bool inlinePrimaryKey)
{
    QString sql = quoteIdentifier(column.sqlName) + QLatin1Char(' ') + sqlTypeName(column.type);
    if (!column.nullable)
        sql += QStringLiteral(" NOT NULL");
    if (inlinePrimaryKey)
        sql += column.autoIncrement ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
    if (column.defaultSql)
        sql += QStringLiteral(" DEFAULT ") + *column.defaultSql;
    if (column.type == SqlType::Boolean)
        sql += QStringLiteral(" CHECK (") + quoteIdentifier(column.sqlName) + QStringLiteral(" IN (0, 1))");
    if (column.check)
        sql += QStringLiteral(" CHECK (") + *column.check + QLatin1Char(')');
    return sql;
}

namespace {
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const auto &n : names)
        quoted << quoteIdentifier(n);
    return quoted.join(QStringLiteral(", "));
}
} // namespace

QString createTableSql(const TableDef &table)
{
    // AUTOINCREMENT is only legal on an inline INTEGER PRIMARY KEY.
    const bool inlinePk = table.primaryKey.size() == 1 && table.column(table.primaryKey.first())
        && table.column(table.primaryKey.first())->autoIncrement;
    QStringList parts;
    for (const auto &c : table.columns)
        parts << columnDeclarationSql(c, inlinePk && c.sqlName == table.primaryKey.first());
    if (!inlinePk && !table.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (") + quotedList(table.primaryKey) + QLatin1Char(')');
    for (const auto &u : table.uniqueKeys)
        parts << QStringLiteral("UNIQUE (") + quotedList(u) + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(table.sqlName) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString createIndexSql(const IndexDef &index)
{
    QString sql = index.unique ? QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ")
                               : QStringLiteral("CREATE INDEX IF NOT EXISTS ");
    sql += index.name + QStringLiteral(" ON ") + index.table + QStringLiteral(" (")
        + index.columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!index.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + index.where;
    return sql;
}

} // namespace orvik::db
