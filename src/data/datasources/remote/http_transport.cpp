#include "data/datasources/remote/http_transport.h"

#include "core/async/resumption.h"
#include "core/network/backup_tls_route.h"
#include "data/datasources/remote/backend_errors.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace orvik {

namespace {
struct TransferState {
    QPointer<QNetworkReply> reply;
    bool done = false;
    bool timedOut = false;
    bool aborted = false;
    QList<QSslError> sslErrors;
};

QString transportText(QNetworkReply::NetworkError error, const QString &qtText, const QUrl &url)
{
    if (error == QNetworkReply::HostNotFoundError)
        return QStringLiteral("Failed host lookup: '%1'").arg(url.host());
    return QStringLiteral("%1 (address = %2, port = %3)").arg(qtText, url.host()).arg(url.port());
}

// One exchange as it ended: an answer, or the failure the caller turns into an exception.
struct Exchange {
    bool timedOut = false;
    bool aborted = false;
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    QList<QSslError> sslErrors;
};
// Waits for the reply to finish. The waiting frame owns the connection: a frame destroyed meanwhile is
// never resumed.
struct ReplyFinished {
    struct Wait {
        QMetaObject::Connection connection;
        ~Wait() { QObject::disconnect(connection); }
    };
    QNetworkReply *reply;
    std::shared_ptr<Wait> wait = std::make_shared<Wait>();
    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        wait->connection = QObject::connect(reply, &QNetworkReply::finished, [r = Resumption(h)] { r(); });
    }
    void await_resume() { QObject::disconnect(wait->connection); }
};
} // namespace

static QCoro::Task<Exchange> exchangeOnce(QNetworkAccessManager &nam, Clock &clock, QNetworkRequest nr,
                                          const HttpRequest &request)
{
    auto state = std::make_shared<TransferState>();
    if (request.abort && request.abort->isAborted())
        throw RequestAbortedException();
    QNetworkReply *reply =
        request.body.isEmpty() && (request.method == "GET" || request.method == "HEAD" || request.method == "DELETE")
        ? nam.sendCustomRequest(nr, request.method)
        : nam.sendCustomRequest(nr, request.method, request.body);
    state->reply = reply;
    QObject::connect(reply, &QNetworkReply::sslErrors,
                     [state](const QList<QSslError> &errors) { state->sslErrors += errors; });
    if (request.abort)
        request.abort->onAbort([state] {
            if (!state->done && state->reply) {
                state->aborted = true;
                state->reply->abort();
            }
        });
    auto timer = [](Clock &c, std::chrono::milliseconds limit, std::shared_ptr<TransferState> s) -> QCoro::Task<> {
        co_await c.sleep(limit);
        if (!s->done && s->reply) {
            s->timedOut = true;
            s->reply->abort();
        }
    }(clock, request.timeout, state);
    Q_UNUSED(timer);

    ReplyFinished finished{reply};
    co_await finished;
    state->done = true;
    reply->deleteLater();

    Exchange out;
    out.timedOut = state->timedOut;
    out.aborted = state->aborted;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.errorText = reply->errorString();
    out.sslErrors = state->sslErrors;
    if (out.status != 0) {
        out.body = reply->readAll();
        for (const auto &[k, v] : reply->rawHeaderPairs())
            out.headers.insert(k.toLower(), v);
    }
    co_return out;
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request)
{
    QNetworkRequest nr(request.url);
    for (const auto &[k, v] : request.headers)
        nr.setRawHeader(k, v);
    nr.setTransferTimeout(0); // the limit below runs on our clock
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    Exchange done;
    for (int attempt = 0;; ++attempt) {
        // looked up per attempt: the route may be installed after this transport was made
        BackupTlsRoute *route = BackupTlsRoute::installed();
        QNetworkRequest routed = route ? route->route(nr) : nr;
        auto once = exchangeOnce(nam_, clock_, routed, request);
        done = co_await std::move(once);
        // a certificate the device cannot verify: the route switches and the request goes once more, via the backup
        if (attempt == 0 && route && done.status == 0 && !done.timedOut && !done.aborted
            && done.error == QNetworkReply::SslHandshakeFailedError
            && route->noteFailure(request.url, TlsHandshakeFailure(done.errorText, QString(), done.sslErrors)))
            continue;
        break;
    }

    if (done.timedOut)
        throw RequestTimeoutException(
            QStringLiteral("no answer from %1 within %2 ms").arg(request.url.host()).arg(request.timeout.count()));
    if (done.aborted)
        throw RequestAbortedException();
    if (done.status == 0)
        throw SocketException(transportText(done.error, done.errorText, request.url));
    HttpResponse out;
    out.status = done.status;
    out.body = std::move(done.body);
    out.headers = std::move(done.headers);
    co_return out;
}

} // namespace orvik
