#include "data/local/table/table_def.h"

namespace orvik::db {

QString camelFromSnake(const QString &snake)
{
    QString out;
    bool upper = false;
    for (QChar c : snake) {
        if (c == QLatin1Char('_')) {
            upper = !out.isEmpty();
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

namespace {
ColumnDef make(const QString &sqlName, SqlType type)
{
    ColumnDef c;
    c.sqlName = sqlName;
    c.fieldName = camelFromSnake(sqlName);
    c.type = type;
    return c;
}
} // namespace

ColumnDef text(const QString &sqlName)
{
    return make(sqlName, SqlType::Text);
}
ColumnDef integer(const QString &sqlName)
{
    return make(sqlName, SqlType::Integer);
}
ColumnDef real(const QString &sqlName)
{
    return make(sqlName, SqlType::Real);
}
ColumnDef boolean(const QString &sqlName)
{
    return make(sqlName, SqlType::Boolean);
}
ColumnDef dateTime(const QString &sqlName)
{
    return make(sqlName, SqlType::DateTime);
}

const ColumnDef *TableDef::column(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &columns[static_cast<size_t>(i)];
}

int TableDef::indexOf(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].sqlName == name)
            return static_cast<int>(i);
    return -1;
}

QStringList TableDef::columnNames() const
{
    QStringList out;
    for (const auto &c : columns)
        out << c.sqlName;
    return out;
}

QString TableDef::rowTypeName() const
{
    if (!rowName.isEmpty())
        return rowName;
    QString camel = camelFromSnake(sqlName);
    if (!camel.isEmpty())
        camel[0] = camel[0].toUpper();
    return camel + QStringLiteral("Row");
}

} // namespace orvik::db
