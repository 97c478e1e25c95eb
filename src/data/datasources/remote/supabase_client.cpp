#include "data/datasources/remote/supabase_client.h"

#include "data/datasources/remote/json_body.h"

#include <QJsonObject>

namespace orvik {

namespace {
std::shared_ptr<SupabaseClient> &instanceSlot()
{
    static std::shared_ptr<SupabaseClient> slot;
    return slot;
}

QString trimmedUrl(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
} // namespace

SupabaseClient::SupabaseClient(SupabaseConfig config) : config_(std::move(config))
{
    config_.url = trimmedUrl(config_.url);
    if (!config_.sessionStorage)
        throw StateError(QStringLiteral("the backend client needs its session storage"));
    transport_ = std::make_unique<HttpTransport>(*config_.clock);
    auth_ = std::make_unique<SupabaseAuth>(config_.url, config_.anonKey, *transport_, config_.sessionStorage,
                                           config_.defaultTimeout);
}

QCoro::Task<std::shared_ptr<SupabaseClient>> SupabaseClient::initialize(SupabaseConfig config)
{
    auto client = std::make_shared<SupabaseClient>(std::move(config));
    co_await client->auth().restoreSession();
    setInstance(client);
    co_return client;
}

SupabaseClient &SupabaseClient::instance()
{
    if (!instanceSlot())
        throw StateError(QStringLiteral("the backend client is not initialised"));
    return *instanceSlot();
}

bool SupabaseClient::isInitialized()
{
    return static_cast<bool>(instanceSlot());
}

void SupabaseClient::setInstance(std::shared_ptr<SupabaseClient> client)
{
    instanceSlot() = std::move(client);
}

QCoro::Task<HttpResponse> SupabaseClient::sendAuthorized(HttpRequest request)
{
    const QString bearer = co_await auth_->bearerToken();
    using Header = QPair<QByteArray, QByteArray>;
    request.headers.append(Header("apikey", config_.anonKey.toUtf8()));
    request.headers.append(Header("Authorization", "Bearer " + bearer.toUtf8()));
    request.headers.append(Header("Accept", "application/json"));
    if (!request.body.isEmpty())
        request.headers.append(Header("Content-Type", "application/json"));
    if (request.timeout == HttpRequest{}.timeout)
        request.timeout = config_.defaultTimeout;
    co_return co_await transport_->send(std::move(request));
}

RestException SupabaseClient::restErrorOf(const HttpResponse &response)
{
    const QJsonObject o = parseJsonValue(response.body).toObject();
    auto optText = [&o](const char *key) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    QString code = o.value(QStringLiteral("code")).toString();
    if (code.isEmpty())
        code = QString::number(response.status);
    QString message = o.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        message = QString::fromUtf8(response.body);
    return RestException(code, message, optText("details"), optText("hint"), response.status);
}

QCoro::Task<QJsonValue> SupabaseClient::rpc(QString name, QByteArray params, RequestOptions options)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(restUrl() + QStringLiteral("/rpc/") + name);
    request.body = params.isEmpty() ? QByteArray("{}") : std::move(params);
    request.abort = options.abort;
    if (options.timeout)
        request.timeout = *options.timeout;
    const HttpResponse response = co_await sendAuthorized(std::move(request));
    if (!response.ok())
        throw restErrorOf(response);
    const QJsonValue v = parseJsonValue(response.body);
    co_return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
}

QCoro::Task<FunctionResponse> SupabaseClient::invoke(QString name, QByteArray body, RequestOptions options)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(config_.url + QStringLiteral("/functions/v1/") + name);
    request.body = body.isEmpty() ? QByteArray("{}") : std::move(body);
    request.abort = options.abort;
    if (options.timeout)
        request.timeout = *options.timeout;
    HttpResponse response;
    std::exception_ptr failure;
    try {
        response = co_await sendAuthorized(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw FunctionException(0, QJsonValue(), failure);
    QJsonValue data = parseJsonValue(response.body);
    if (data.isUndefined())
        data = response.body.isEmpty() ? QJsonValue() : QJsonValue(QString::fromUtf8(response.body));
    if (!response.ok())
        throw FunctionException(response.status, data);
    co_return FunctionResponse{response.status, data};
}

} // namespace orvik
