#pragma once

#include "data/local/database/app_database.h"
#include "data/local/database/sqlite_connection.h"
#include "support/test_env.h"

#include <QDir>
#include <QStringList>

#include <map>

namespace orvik::test {

// Tables and indexes of a database as sqlite_master lists them (internal ones left out).
inline QStringList schemaNames(db::SqliteConnection &c, const char *type)
{
    QStringList out;
    const auto rs = c.execute(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE "
                                             "'sqlite_%' ORDER BY rowid"),
                              {QString::fromLatin1(type)});
    for (const auto &row : rs.rows.rows)
        out << row[0].toString();
    return out;
}

// PRAGMA table_info as fixture lines: name, type, notnull, dflt_value, pk joined by tabs.
inline QStringList tableInfoLines(db::SqliteConnection &c, const QString &table)
{
    QStringList out;
    const auto rs = c.execute(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    for (const auto &row : rs.rows.rows)
        out << QStringList{row[1].toString(), row[2].toString(), row[3].toString(),
                           row[4].isValid() ? row[4].toString() : QString(), row[5].toString()}
                   .join(QLatin1Char('\t'));
    return out;
}

// The whole schema in a form that ignores column order (ALTER TABLE appends), and every row's data.
struct SchemaSnapshot {
    std::map<QString, QStringList> columns; // table -> sorted table_info lines
    QStringList indexes; // "name: sql"
    std::map<QString, QStringList> rows; // table -> sorted rows as text
    int version = 0;

    bool operator==(const SchemaSnapshot &o) const
    {
        return columns == o.columns && indexes == o.indexes && rows == o.rows && version == o.version;
    }
};

inline SchemaSnapshot snapshotOf(db::SqliteConnection &c, bool withRows = true)
{
    SchemaSnapshot s;
    for (const auto &t : schemaNames(c, "table")) {
        auto lines = tableInfoLines(c, t);
        lines.sort();
        s.columns[t] = lines;
        if (!withRows)
            continue;
        QStringList names;
        for (const auto &l : lines)
            names << QLatin1Char('"') + l.section(QLatin1Char('\t'), 0, 0) + QLatin1Char('"');
        QStringList rows;
        const auto rs = c.execute(QStringLiteral("SELECT %1 FROM \"%2\"").arg(names.join(QStringLiteral(", ")), t));
        for (const auto &r : rs.rows.rows) {
            QStringList cells;
            for (const auto &v : r)
                cells << (v.isValid() ? v.toString() : QStringLiteral("NULL"));
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        s.rows[t] = rows;
    }
    const auto idx = c.execute(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND name NOT "
                                              "LIKE 'sqlite_%' ORDER BY name"));
    for (const auto &r : idx.rows.rows)
        s.indexes << r[0].toString() + QStringLiteral(": ") + r[1].toString();
    s.version = c.userVersion();
    return s;
}

inline const QString kSchemaTestKey = QStringLiteral("schema-test-key");

inline std::unique_ptr<db::SqliteConnection> openKeyed(const QString &path)
{
    auto c = db::SqliteConnection::open(path);
    c->applyKey(kSchemaTestKey);
    return c;
}

} // namespace orvik::test
