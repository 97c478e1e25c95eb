#include "data/datasources/remote/rest_query.h"

#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/supabase_client.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvik {

RestQuery &RestQuery::select(const QString &columns)
{
    params_.append({QStringLiteral("select"), columns});
    return *this;
}

RestQuery &RestQuery::filter(const QString &column, const QString &op, const QString &value)
{
    params_.append({column, op + QLatin1Char('.') + value});
    return *this;
}

QString RestQuery::quoteValue(const QString &value)
{
    static const QRegularExpression reserved(QStringLiteral("[,.:()\"\\\\\\s]"));
    if (!reserved.match(value).hasMatch())
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

RestQuery &RestQuery::in(const QString &column, const QStringList &values)
{
    QStringList quoted;
    for (const QString &v : values)
        quoted << quoteValue(v);
    return filter(column, QStringLiteral("in"), QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
}

RestQuery &RestQuery::rawFilter(const QString &column, const QString &expression)
{
    params_.append({column, expression});
    return *this;
}

RestQuery &RestQuery::orFilter(const QString &body)
{
    params_.append({QStringLiteral("or"), QLatin1Char('(') + body + QLatin1Char(')')});
    return *this;
}

RestQuery &RestQuery::order(const QString &column, bool ascending, bool nullsLast)
{
    orders_ << column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"))
            + (nullsLast ? QStringLiteral(".nullslast") : QString());
    return *this;
}

RestQuery &RestQuery::limit(int count)
{
    params_.append({QStringLiteral("limit"), QString::number(count)});
    return *this;
}

RestQuery &RestQuery::abortSignal(AbortSignalPtr signal)
{
    abort_ = std::move(signal);
    return *this;
}

RestQuery &RestQuery::timeout(std::chrono::milliseconds limit)
{
    timeout_ = limit;
    return *this;
}

QString RestQuery::queryString() const
{
    auto all = params_;
    if (!orders_.isEmpty()) {
        // order goes before limit, as PostgREST clients write it
        int at = static_cast<int>(all.size());
        for (int i = 0; i < all.size(); ++i)
            if (all[i].first == QStringLiteral("limit")) {
                at = i;
                break;
            }
        all.insert(at, {QStringLiteral("order"), orders_.join(QLatin1Char(','))});
    }
    QStringList parts;
    for (const auto &[k, v] : all)
        parts << QString::fromUtf8(QUrl::toPercentEncoding(k)) + QLatin1Char('=')
                + QString::fromUtf8(QUrl::toPercentEncoding(v, "(),.:*!$'"));
    return parts.join(QLatin1Char('&'));
}

QCoro::Task<QByteArray> RestQuery::send(RestQuery query, QByteArray method, QByteArray body, QByteArray prefer)
{
    HttpRequest request;
    request.method = method;
    const QString text = query.queryString();
    request.url = QUrl(query.client_->restUrl() + QLatin1Char('/') + query.table_
                           + (text.isEmpty() ? QString() : QLatin1Char('?') + text),
                       QUrl::StrictMode);
    request.body = std::move(body);
    if (!prefer.isEmpty())
        request.headers.append(QPair<QByteArray, QByteArray>("Prefer", prefer));
    request.abort = query.abort_;
    if (query.timeout_)
        request.timeout = *query.timeout_;
    const HttpResponse response = co_await query.client_->sendAuthorized(std::move(request));
    if (!response.ok())
        throw SupabaseClient::restErrorOf(response);
    co_return response.body;
}

QCoro::Task<QJsonArray> RestQuery::get()
{
    const QByteArray body = co_await send(*this, "GET", QByteArray(), QByteArray());
    co_return parseJsonValue(body).toArray();
}

QCoro::Task<std::optional<QJsonObject>> RestQuery::maybeSingle()
{
    const QJsonArray rows = co_await get();
    if (rows.isEmpty())
        co_return std::nullopt;
    if (rows.size() > 1)
        throw RestException(QStringLiteral("PGRST116"),
                            QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                            QStringLiteral("The result contains %1 rows").arg(rows.size()), std::nullopt, 406);
    co_return rows.first().toObject();
}

QCoro::Task<> RestQuery::insert(QByteArray json)
{
    co_await send(*this, "POST", std::move(json), "return=minimal");
}

QCoro::Task<> RestQuery::upsert(QByteArray json, bool ignoreDuplicates)
{
    co_await send(*this, "POST", std::move(json),
                  ignoreDuplicates ? "resolution=ignore-duplicates,return=minimal"
                                   : "resolution=merge-duplicates,return=minimal");
}

QCoro::Task<> RestQuery::update(QByteArray json)
{
    co_await send(*this, "PATCH", std::move(json), "return=minimal");
}

QCoro::Task<> RestQuery::remove()
{
    co_await send(*this, "DELETE", QByteArray(), "return=minimal");
}

} // namespace orvik
