#pragma once

#include "data/datasources/remote/abort_signal.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class SupabaseClient;

// One request on a REST table, built PostgREST-style: query parameters in the order added, values
// percent-encoded. Failures are RestException (an answer) or the transport's exceptions.
class RestQuery {
public:
    RestQuery(SupabaseClient *client, QString table) : client_(client), table_(std::move(table)) { }

    RestQuery &select(const QString &columns = QStringLiteral("*"));
    RestQuery &eq(const QString &column, const QString &value) { return filter(column, QStringLiteral("eq"), value); }
    RestQuery &eq(const QString &column, bool value)
    {
        return filter(column, QStringLiteral("eq"), value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    RestQuery &neq(const QString &column, const QString &value) { return filter(column, QStringLiteral("neq"), value); }
    RestQuery &gt(const QString &column, const QString &value) { return filter(column, QStringLiteral("gt"), value); }
    RestQuery &gte(const QString &column, const QString &value) { return filter(column, QStringLiteral("gte"), value); }
    RestQuery &lt(const QString &column, const QString &value) { return filter(column, QStringLiteral("lt"), value); }
    RestQuery &lte(const QString &column, const QString &value) { return filter(column, QStringLiteral("lte"), value); }
    // in.(a,b,"c,d"): a value holding a reserved character goes in double quotes.
    RestQuery &in(const QString &column, const QStringList &values);
    // is.null / is.true / is.false
    RestQuery &is(const QString &column, const QString &literal)
    {
        return filter(column, QStringLiteral("is"), literal);
    }
    // The backend's own filter text, e.g. ("updated_at", "gte.2024-01-01T00:00:00.000Z").
    RestQuery &rawFilter(const QString &column, const QString &expression);
    // or=(…) with its body as written, e.g. "updated_at.gt.\"x\",and(updated_at.eq.\"x\",id.gt.\"y\")".
    RestQuery &orFilter(const QString &body);
    RestQuery &order(const QString &column, bool ascending = true, bool nullsLast = false);
    RestQuery &limit(int count);
    RestQuery &abortSignal(AbortSignalPtr signal);
    RestQuery &timeout(std::chrono::milliseconds limit);

    QCoro::Task<QJsonArray> get();
    // One row or none; more than one fails (PGRST116).
    QCoro::Task<std::optional<QJsonObject>> maybeSingle();
    QCoro::Task<> insert(QByteArray json);
    // Resolves a primary-key conflict by merging into the row, or by leaving it as it is.
    QCoro::Task<> upsert(QByteArray json, bool ignoreDuplicates = false);
    QCoro::Task<> update(QByteArray json);
    QCoro::Task<> remove();

    QString queryString() const;
    static QString quoteValue(const QString &value);

private:
    RestQuery &filter(const QString &column, const QString &op, const QString &value);
    // Takes a copy of the query, so a query object may go away while its request runs.
    static QCoro::Task<QByteArray> send(RestQuery query, QByteArray method, QByteArray body, QByteArray prefer);

    SupabaseClient *client_;
    QString table_;
    QList<QPair<QString, QString>> params_;
    QStringList orders_;
    AbortSignalPtr abort_;
    std::optional<std::chrono::milliseconds> timeout_;
};

} // namespace orvik
