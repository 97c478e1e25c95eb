#include "data/analytics/analytics_sql.h"

#include "data/local/database/app_database.h"
#include "data/local/table/sql_value.h"
#include "data/local/table/statements.h"

#include <QSet>

namespace orvik::analytics {

QString placeholders(qsizetype n)
{
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QVariantList boundValues(const QStringList &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const QString &v : values)
        out << v;
    return out;
}

SqlCondition inList(const QString &column, const QStringList &values)
{
    if (values.isEmpty())
        return {QStringLiteral("0"), {}};
    return {column + QStringLiteral(" IN (") + placeholders(values.size()) + QLatin1Char(')'), boundValues(values)};
}

SqlCondition notInList(const QString &column, const QStringList &values)
{
    if (values.isEmpty())
        return {QStringLiteral("1"), {}};
    return {column + QStringLiteral(" NOT IN (") + placeholders(values.size()) + QLatin1Char(')'),
            boundValues(values)};
}

db::ResultSet rowsOn(db::SqliteConnection &connection, const QString &sql, const QVariantList &args)
{
    return connection.execute(sql, db::argumentsToStorage(args)).rows;
}

std::vector<db::TableRow> tableRowsOn(db::SqliteConnection &connection, const db::TableDef &table, const QString &where,
                                      const QVariantList &args, const QString &orderBy)
{
    const db::Statement select = db::selectStatement(table, where, args, orderBy);
    return db::TableRow::allFromResult(table, connection.execute(select.sql, select.args).rows);
}

QString cellText(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

std::optional<QString> cellTextOrNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

qint64 cellInteger(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toLongLong() : 0;
}

double cellReal(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toDouble() : 0.0;
}

Stream<QStringList> changesOfTables(const db::AppDatabase &db, QStringList tables)
{
    const Stream<QStringList> updates = db.tableUpdates();
    const QSet<QString> watched(tables.begin(), tables.end());
    return Stream<QStringList>([updates, watched](Stream<QStringList>::OnData onData, Stream<QStringList>::OnError onError) {
        return updates.listen(
            [onData, watched](const QStringList &changed) {
                QStringList hit;
                for (const QString &t : changed)
                    if (watched.contains(t))
                        hit << t;
                if (!hit.isEmpty())
                    onData(hit);
            },
            onError);
    });
}

} // namespace orvik::analytics
