#pragma once

// Reading the schema fixtures: one tab-separated file per table, as PRAGMA table_info reports it.

#include "data/local/table/ddl.h"
#include "data/local/table/table_def.h"
#include "support/test_env.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace orvik::test {

inline const QString kColumnFixtureHeader = QStringLiteral("name\ttype\tnotnull\tdflt_value\tpk");

// The data lines of a fixture under data/local/fixtures/schema/, after checking its header.
inline std::vector<QStringList> readSchemaFixture(const QString &file, const QString &header = kColumnFixtureHeader)
{
    const QString relative = QStringLiteral("data/local/fixtures/schema/") + file;
    QFile f(sourcePath(relative));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot open fixture " << relative.toStdString();
        return {};
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != header) {
        ADD_FAILURE() << relative.toStdString() << ": header is not \"" << header.toStdString() << '"';
        return {};
    }
    const auto width = header.count(QLatin1Char('\t')) + 1;
    std::vector<QStringList> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        EXPECT_EQ(fields.size(), width) << relative.toStdString() << " line " << i + 1;
        rows.push_back(fields);
    }
    return rows;
}

// The primary-key position PRAGMA table_info gives: 1-based within the key, 0 outside it.
inline QString pkPosition(const db::TableDef &table, const db::ColumnDef &column)
{
    const auto i = table.primaryKey.indexOf(column.sqlName);
    return QString::number(i < 0 ? 0 : i + 1);
}

} // namespace orvik::test
