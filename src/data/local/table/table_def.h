#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvik::db {

// How a column's value is stored; booleans are INTEGER 1/0 with a CHECK, date-times are INTEGER whole
// seconds since the epoch (milliseconds / 1000, truncated) read back as local date-times.
enum class SqlType { Text, Integer, Real, Boolean, DateTime };

// One column of a table declaration. Build with the helpers below:
//   text("first_name"), dateTime("date_of_birth").orNull(), boolean("deleted").withDefault("0")
struct ColumnDef {
    QString sqlName; // snake_case, as in SQL and on the wire
    QString fieldName; // lowerCamelCase, the row value's JSON key
    SqlType type = SqlType::Text;
    bool nullable = false;
    std::optional<QString> defaultSql; // the SQL text of a constant DEFAULT ("0", "'upsert'", "''")
    std::optional<QString> check; // an extra CHECK expression; booleans get theirs automatically
    bool autoIncrement = false; // INTEGER PRIMARY KEY AUTOINCREMENT (outbox ids)

    ColumnDef orNull() const
    {
        auto c = *this;
        c.nullable = true;
        return c;
    }
    ColumnDef withDefault(const QString &sql) const
    {
        auto c = *this;
        c.defaultSql = sql;
        return c;
    }
    ColumnDef withCheck(const QString &sql) const
    {
        auto c = *this;
        c.check = sql;
        return c;
    }
    ColumnDef field(const QString &name) const
    {
        auto c = *this;
        c.fieldName = name;
        return c;
    }
    ColumnDef autoIncrementing() const
    {
        auto c = *this;
        c.autoIncrement = true;
        return c;
    }
};

// "first_name" -> "firstName"
QString camelFromSnake(const QString &snake);

ColumnDef text(const QString &sqlName);
ColumnDef integer(const QString &sqlName);
ColumnDef real(const QString &sqlName);
ColumnDef boolean(const QString &sqlName);
ColumnDef dateTime(const QString &sqlName);

struct IndexDef {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    QString where; // partial index condition, empty for none
};

// A table, declared once: its DDL, row value, insert/update set, integrity check, JSON form and
// watch queries all follow from it.
struct TableDef {
    QString sqlName; // plural snake_case, also the remote table name
    std::vector<ColumnDef> columns; // in their fixed order
    QStringList primaryKey{QStringLiteral("id")};
    std::vector<QStringList> uniqueKeys;
    QString rowName; // the row value's printed name ("OutboxEntry"); empty: derived

    const ColumnDef *column(const QString &sqlName) const;
    int indexOf(const QString &sqlName) const; // -1 when absent
    QStringList columnNames() const;
    // "PatientsRow" from "patients" unless rowName says otherwise.
    QString rowTypeName() const;
};

} // namespace orvik::db
