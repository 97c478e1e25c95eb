#pragma once

#include "data/local/database/app_database.h"
#include "data/local/lifecycle/quarantine_seal.h"
#include "data/local/schema/schema.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/sync_checkpoints_table.h"
#include "core/secure/in_memory_secure_storage.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace orvik::test {

// A database with the application schema in the test's home folder.
inline std::shared_ptr<db::AppDatabase> openLifecycleDatabase(const QString &name = QStringLiteral("lifecycle.db"))
{
    return std::make_shared<db::AppDatabase>(db::DatabaseExecutor::forFile(QDir(testHome()).filePath(name), std::nullopt));
}

// Inserts one row into a schema table: the given values, and a placeholder for every other column that
// requires a value and has no default.
inline void insertRow(db::SqlExecutor &database, const QString &table, const QVariantMap &values)
{
    const auto &def = db::tableNamed(table);
    QStringList columns;
    QStringList marks;
    QVariantList args;
    for (const auto &c : def.columns) {
        QVariant value;
        if (values.contains(c.sqlName)) {
            value = values.value(c.sqlName);
        } else if (c.nullable || c.defaultSql || c.autoIncrement) {
            continue;
        } else {
            switch (c.type) {
            case db::SqlType::Text: value = QString(); break;
            case db::SqlType::Real: value = 0.0; break;
            default: value = qint64(0);
            }
        }
        columns.append(QLatin1Char('"') + c.sqlName + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
        args.append(value);
    }
    run(database.execute(
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), args,
        {table}));
}

inline qint64 countRows(db::SqlExecutor &database, const QString &table, const QString &where = {},
                        const QVariantList &args = {})
{
    const auto rs = run(database.query(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)
                                           + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                       args));
    return rs.rows[0][0].toLongLong();
}

inline QString clinicPayload(const QString &clinic, const QString &id = QStringLiteral("r1"))
{
    return QStringLiteral("{\"id\":\"%1\",\"clinic_id\":\"%2\"}").arg(id, clinic);
}

inline void queueChange(db::SqlExecutor &database, const QString &table, const QString &rowId,
                        const std::optional<QString> &payload)
{
    run(database.insert(db::outboxEntryInsert(table, rowId, QStringLiteral("upsert"), payload,
                                              QDateTime::fromMSecsSinceEpoch(1767225600000, Qt::UTC))));
}

// Writes a small file (creating its folders) and returns its path.
inline QString writeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

inline QStringList quarantineLines(const std::shared_ptr<SecureStorage> &secure, const QString &path)
{
    QuarantineSeal seal(secure);
    QStringList out;
    for (const auto &line : run(seal.readFile(path)))
        out.append(QString::fromUtf8(line));
    return out;
}

} // namespace orvik::test
