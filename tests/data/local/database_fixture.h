#pragma once

#include "data/local/database/app_database.h"
#include "data/local/table/ddl.h"
#include "support/test_env.h"

#include <QDir>

#include <memory>

namespace orvik::test {

// A small table with one column of every value type, for the table layer's own tests.
inline const db::TableDef &notesTable()
{
    using namespace db;
    static const TableDef table{
        QStringLiteral("notes"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("title")),
            integer(QStringLiteral("copies")).withDefault(QStringLiteral("0")),
            real(QStringLiteral("amount")).orNull(),
            boolean(QStringLiteral("pinned")).withDefault(QStringLiteral("0")),
            dateTime(QStringLiteral("written_at")),
            text(QStringLiteral("body")).orNull(),
        },
    };
    return table;
}

inline const db::TableDef &tagsTable()
{
    using namespace db;
    static const TableDef table{
        QStringLiteral("tags"),
        {text(QStringLiteral("id")), text(QStringLiteral("label"))},
    };
    return table;
}

inline QString testDatabasePath(const QString &name = QStringLiteral("layer.db"))
{
    return QDir(testHome()).filePath(name);
}

// A keyed database with the two test tables and no application schema.
inline std::unique_ptr<db::AppDatabase> openLayerDatabase(const QString &path = testDatabasePath())
{
    auto executor = db::DatabaseExecutor::forFile(path, QStringLiteral("layer-test-key"));
    executor->setOpenHook([](db::SqliteConnection &c) {
        c.execute(db::createTableSql(notesTable()));
        c.execute(db::createTableSql(tagsTable()));
    });
    return std::make_unique<db::AppDatabase>(executor, false);
}

inline db::Companion noteInsert(const QString &id, const QString &title, const QDateTime &at)
{
    return db::Companion::of(
        notesTable(), {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("written_at"), at}});
}

inline db::Companion tagInsert(const QString &id, const QString &label)
{
    return db::Companion::of(tagsTable(), {{QStringLiteral("id"), id}, {QStringLiteral("label"), label}});
}

} // namespace orvik::test
