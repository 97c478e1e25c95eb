#include "standin_rows.h"

#include "standin_http.h"

#include <QJsonDocument>

namespace standin {

RowStore::RowStore(Db &db) : db_(db)
{
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS rest_rows(tbl TEXT NOT NULL, id TEXT NOT NULL, clinic TEXT, "
                            "updated_us INTEGER, data TEXT NOT NULL, PRIMARY KEY(tbl, id))"));
    db_.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS rest_rows_order ON rest_rows(tbl, updated_us, id)"));
    lastStampMs_ = db_.scalar(QStringLiteral("SELECT COALESCE(MAX(updated_us), 0) / 1000 FROM rest_rows")).toLongLong();
}

QString RowStore::clinicKeyOf(const QString &table)
{
    if (table == QStringLiteral("clinic_settings") || table == QStringLiteral("clinics"))
        return QStringLiteral("id");
    return QStringLiteral("clinic_id");
}

QDateTime RowStore::now()
{
    // Strictly increasing stamps, so two writes never share an updated_at.
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms <= lastStampMs_)
        ms = lastStampMs_ + 1;
    lastStampMs_ = ms;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::optional<QJsonObject> RowStore::get(const QString &table, const QString &id)
{
    const auto rows = db_.query(QStringLiteral("SELECT data FROM rest_rows WHERE tbl = ? AND id = ?"), {table, id});
    if (rows.empty())
        return std::nullopt;
    return QJsonDocument::fromJson(rows.front().value(QStringLiteral("data")).toString().toUtf8()).object();
}

QJsonObject RowStore::put(const QString &table, QJsonObject row)
{
    const QDateTime stamp = now();
    row.insert(QStringLiteral("updated_at"), isoNow(stamp));
    const QString id = row.value(QStringLiteral("id")).toVariant().toString();
    const QJsonValue clinic = row.value(clinicKeyOf(table));
    const auto before = changeListener_ ? get(table, id) : std::nullopt;
    db_.exec(QStringLiteral("INSERT INTO rest_rows(tbl, id, clinic, updated_us, data) VALUES(?, ?, ?, ?, ?) "
                            "ON CONFLICT(tbl, id) DO UPDATE SET clinic = excluded.clinic, "
                            "updated_us = excluded.updated_us, data = excluded.data"),
             {table, id, clinic.isString() ? QVariant(clinic.toString()) : QVariant(), stamp.toMSecsSinceEpoch() * 1000,
              QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))});
    if (changeListener_)
        changeListener_(table, before ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), row,
                        before.value_or(QJsonObject()));
    return row;
}

bool RowStore::remove(const QString &table, const QString &id)
{
    const auto before = changeListener_ ? get(table, id) : std::nullopt;
    db_.exec(QStringLiteral("DELETE FROM rest_rows WHERE tbl = ? AND id = ?"), {table, id});
    const bool removed = db_.changes() > 0;
    if (removed && before)
        changeListener_(table, QStringLiteral("DELETE"), QJsonObject(), *before);
    return removed;
}

std::vector<QJsonObject> RowStore::select(const QString &table, const QString &where, const QVariantList &binds,
                                          const QString &order, int limit, int offset)
{
    QString sql = QStringLiteral("SELECT data FROM rest_rows WHERE tbl = ?");
    QVariantList all{table};
    if (!where.isEmpty()) {
        sql += QStringLiteral(" AND (") + where + QLatin1Char(')');
        all += binds;
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    if (limit >= 0 || offset > 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit >= 0 ? limit : -1).arg(offset);
    std::vector<QJsonObject> out;
    for (const auto &r : db_.query(sql, all))
        out.push_back(QJsonDocument::fromJson(r.value(QStringLiteral("data")).toString().toUtf8()).object());
    return out;
}

QStringList RowStore::activeClinics(const QString &userId)
{
    QStringList out;
    if (userId.isEmpty())
        return out;
    for (const auto &r : db_.query(
             QStringLiteral("SELECT DISTINCT clinic FROM rest_rows WHERE tbl = 'clinic_members' "
                            "AND json_extract(data, '$.user_id') = ? AND json_extract(data, '$.status') = 'active' "
                            "AND COALESCE(json_extract(data, '$.deleted'), 0) = 0"),
             {userId}))
        out << r.value(QStringLiteral("clinic")).toString();
    return out;
}

std::optional<QJsonObject> RowStore::membership(const QString &userId, const QString &clinicId, bool activeOnly)
{
    QString where = QStringLiteral("clinic = ? AND json_extract(data, '$.user_id') = ? "
                                   "AND COALESCE(json_extract(data, '$.deleted'), 0) = 0");
    if (activeOnly)
        where += QStringLiteral(" AND json_extract(data, '$.status') = 'active'");
    const auto rows = select(QStringLiteral("clinic_members"), where, {clinicId, userId});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace standin
