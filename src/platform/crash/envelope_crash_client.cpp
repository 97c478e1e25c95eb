#include "platform/crash/envelope_crash_client.h"

#include "core/monitoring/error_scrubber.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <QtDebug>

namespace orvik {

namespace {

QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject breadcrumbJson(const CrashBreadcrumb &b)
{
    QJsonObject o{{QStringLiteral("timestamp"), isoUtc(b.timestamp)},
                  {QStringLiteral("category"), b.category},
                  {QStringLiteral("level"), b.level}};
    if (b.message)
        o.insert(QStringLiteral("message"), *b.message);
    if (b.data)
        o.insert(QStringLiteral("data"), QJsonObject::fromVariantMap(*b.data));
    return o;
}

} // namespace

EnvelopeCrashClient::EnvelopeCrashClient(std::chrono::milliseconds sendLimit) : sendLimit_(sendLimit)
{
}

QCoro::Task<> EnvelopeCrashClient::init(CrashClientOptions options)
{
    const QString dsn = options.dsn;
    auto opening = ScopedCrashClient::init(std::move(options)); // checks the DSN
    co_await std::move(opening);
    endpoint_ = envelopeEndpoint(dsn);
    auth_ = authHeader(dsn);
}

QUrl EnvelopeCrashClient::envelopeEndpoint(const QString &dsn)
{
    const QUrl url(dsn, QUrl::StrictMode);
    QString path = url.path();
    const QString project = path.section(QLatin1Char('/'), -1);
    path.chop(project.size());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(path + QStringLiteral("api/") + project + QStringLiteral("/envelope/"));
    return endpoint;
}

QByteArray EnvelopeCrashClient::authHeader(const QString &dsn)
{
    const QUrl url(dsn, QUrl::StrictMode);
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("0");
    return "Sentry sentry_version=7, sentry_client=orvik/" + version.toUtf8() + ", sentry_key=" + url.userName().toUtf8();
}

QByteArray EnvelopeCrashClient::envelope(const CrashEvent &event, const CrashClientOptions &options,
                                         const QString &eventId, const QDateTime &sentAt)
{
    QJsonObject e{{QStringLiteral("event_id"), eventId},
                  {QStringLiteral("timestamp"), isoUtc(sentAt)},
                  {QStringLiteral("platform"), QStringLiteral("native")},
                  {QStringLiteral("level"), event.level},
                  {QStringLiteral("environment"), options.environment}};
    if (options.release)
        e.insert(QStringLiteral("release"), *options.release);
    if (options.dist)
        e.insert(QStringLiteral("dist"), *options.dist);
    if (event.message)
        e.insert(QStringLiteral("message"), QJsonObject{{QStringLiteral("formatted"), *event.message}});
    if (!event.exceptions.isEmpty()) {
        QJsonArray values;
        for (const auto &x : event.exceptions) {
            QJsonObject v{{QStringLiteral("type"), x.type}, {QStringLiteral("value"), x.value}};
            // our traces are text, not frames: they travel as the exception's mechanism data, scrubbed like the rest
            if (x.stackTrace)
                v.insert(QStringLiteral("mechanism"),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("logged")},
                                     {QStringLiteral("data"),
                                      QJsonObject{{QStringLiteral("stack_trace"), ErrorScrubber::scrub(*x.stackTrace)}}}});
            values.append(v);
        }
        e.insert(QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), values}});
    }
    if (!event.breadcrumbs.isEmpty()) {
        QJsonArray values;
        for (const auto &b : event.breadcrumbs)
            values.append(breadcrumbJson(b));
        e.insert(QStringLiteral("breadcrumbs"), QJsonObject{{QStringLiteral("values"), values}});
    }
    if (event.transaction)
        e.insert(QStringLiteral("transaction"), *event.transaction);
    if (!event.tags.isEmpty()) {
        QJsonObject tags;
        for (auto it = event.tags.cbegin(); it != event.tags.cend(); ++it)
            tags.insert(it.key(), it.value());
        e.insert(QStringLiteral("tags"), tags);
    }
    if (!event.contexts.isEmpty()) {
        QJsonObject contexts;
        for (auto it = event.contexts.cbegin(); it != event.contexts.cend(); ++it)
            contexts.insert(it.key(), QJsonObject::fromVariantMap(it.value()));
        e.insert(QStringLiteral("contexts"), contexts);
    }
    const QByteArray payload = QJsonDocument(e).toJson(QJsonDocument::Compact);
    // the envelope header names no DSN: the endpoint and the header already say where it goes
    const QByteArray header =
        QJsonDocument(QJsonObject{{QStringLiteral("event_id"), eventId}, {QStringLiteral("sent_at"), isoUtc(sentAt)}})
            .toJson(QJsonDocument::Compact);
    const QByteArray item = QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("event")},
                                                      {QStringLiteral("length"), payload.size()}})
                                .toJson(QJsonDocument::Compact);
    return header + '\n' + item + '\n' + payload + '\n';
}

void EnvelopeCrashClient::deliver(CrashEvent event)
{
    if (endpoint_.isEmpty())
        return;
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    QNetworkRequest request(endpoint_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth", auth_);
    request.setTransferTimeout(static_cast<int>(sendLimit_.count()));
    QNetworkReply *reply = nam_.post(request, envelope(event, options(), eventId, QDateTime::currentDateTimeUtc()));
    ++*inFlight_;
    QObject::connect(reply, &QNetworkReply::finished, reply, [count = inFlight_, reply] {
        --*count;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // never through the logger: its errors come back here as reports
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
            qDebug().noquote() << QStringLiteral("[CrashReporter] send failed: %1 (HTTP %2)")
                                      .arg(reply->error() == QNetworkReply::NoError ? QStringLiteral("refused")
                                                                                    : reply->errorString())
                                      .arg(status);
        reply->deleteLater();
    });
}

} // namespace orvik
