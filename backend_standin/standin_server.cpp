#include "standin_server.h"

#include "standin_services.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLocale>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrl>

namespace standin {

namespace {

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

QByteArray httpDate(const QDateTime &t)
{
    return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

} // namespace

StandinServer::StandinServer(const StandinOptions &options)
{
    db_ = std::make_unique<Db>(options.dataPath);
    db_->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS standin_settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    rows_ = std::make_unique<RowStore>(*db_);
    const QByteArray secret =
        options.jwtSecret.isEmpty() ? settingOrCreate(QStringLiteral("jwt_secret"), randomToken(32)) : options.jwtSecret;
    jwt_ = std::make_unique<Jwt>(secret);
    anonKey_ = jwt_->sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("orvik-standin")},
                                      {QStringLiteral("role"), QStringLiteral("anon")}});
    auth_ = std::make_unique<AuthService>(*db_, *rows_, *jwt_, anonKey_, options.accessTtlSeconds);
    rest_ = std::make_unique<RestApi>(*db_, *rows_);
    functions_ = std::make_unique<FunctionsApi>(*db_, *rows_, *auth_);
    realtime_ = std::make_unique<StandinRealtime>(*this, *auth_, *rows_, anonKey_);
}

StandinServer::~StandinServer() = default;

QByteArray StandinServer::settingOrCreate(const QString &key, const QByteArray &fallback)
{
    const QVariant v = db_->scalar(QStringLiteral("SELECT value FROM standin_settings WHERE key = ?"), {key});
    if (v.isValid() && !v.isNull())
        return v.toString().toUtf8();
    db_->exec(QStringLiteral("INSERT INTO standin_settings(key, value) VALUES(?, ?)"),
              {key, QString::fromUtf8(fallback)});
    return fallback;
}

quint16 StandinServer::start(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

bool StandinServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    if (StandinRealtime::isUpgrade(request)) // taken over by the WebSocket server: no answer here
        return true;
    Request r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    const QString rawQuery = request.url().query(QUrl::FullyEncoded);
    for (const QString &pair : rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        const QString k = eq < 0 ? pair : pair.left(eq);
        const QString v = eq < 0 ? QString() : pair.mid(eq + 1);
        r.query.append({QString::fromUtf8(QByteArray::fromPercentEncoding(k.toUtf8())),
                        QString::fromUtf8(QByteArray::fromPercentEncoding(v.toUtf8()))});
    }
    for (const auto &[k, v] : request.headers())
        r.headers.insert(k.toLower(), v);
    r.body = request.body();
    r.remote = request.remoteAddress().toString();

    Response out;
    try {
        out = dispatch(r);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "request failed: " << e.what() << Qt::endl;
        out = r.path.startsWith(QStringLiteral("/functions/"))
            ? functionError(500, QStringLiteral("server_error"))
            : restError(500, QStringLiteral("XX000"), QStringLiteral("server_error"));
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(out.status));
    responder.writeHeader("Content-Type", "application/json; charset=utf-8");
    responder.writeHeader("Date", httpDate(QDateTime::currentDateTimeUtc()));
    // Qt 6.4's server mis-reads the headers of a second request on a kept-alive connection:
    // one request per connection.
    responder.writeHeader("Connection", "close");
    for (const auto &[k, v] : out.headers)
        responder.writeHeader(k, v);
    const QByteArray body = r.method == "HEAD" ? QByteArray() : out.body;
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
    if (socket)
        socket->disconnectFromHost();
    return true;
}

void StandinServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket)
        .write(QByteArray(R"({"message":"not found"})"), "application/json", QHttpServerResponder::StatusCode::NotFound);
}

Response StandinServer::dispatch(const Request &request)
{
    if (auto handled = ServiceFunctions::of(*db_, *rows_, *auth_, anonKey_).handle(request))
        return *handled;
    if (request.header("apikey") != anonKey_)
        return jsonResponse(401,
                            QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid API key")},
                                        {QStringLiteral("hint"), QStringLiteral("Double check your apikey header.")}});
    const QString path = request.path;
    if (path == QStringLiteral("/rest/v1") || path == QStringLiteral("/rest/v1/"))
        return jsonResponse(200, QJsonObject{});
    if (path.startsWith(QStringLiteral("/auth/v1/")))
        return auth_->handle(request, path.mid(9));

    const QByteArray authorization = request.header("authorization");
    Response refusal;
    const auto caller =
        authorization.startsWith("Bearer ") ? auth_->callerOf(authorization.mid(7), &refusal) : std::nullopt;
    const bool isFunction = path.startsWith(QStringLiteral("/functions/v1/"));
    if (!caller) {
        if (!authorization.startsWith("Bearer "))
            refusal = restError(401, QStringLiteral("PGRST302"), QStringLiteral("Anonymous access is disabled"));
        return isFunction ? functionError(401, QStringLiteral("unauthorized")) : refusal;
    }
    if (isFunction)
        return functions_->invoke(request, *caller, path.mid(14));
    if (path.startsWith(QStringLiteral("/rest/v1/rpc/"))) {
        if (request.method != "POST")
            return restError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"));
        return functions_->rpc(request, *caller, path.mid(13));
    }
    if (path.startsWith(QStringLiteral("/rest/v1/")))
        return rest_->handle(request, *caller, path.mid(9));
    return jsonResponse(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("not found")}});
}

} // namespace standin
