#include "data/datasources/remote/http_transport.h"

#include "data/datasources/remote/backend_errors.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoronetworkreply.h>

namespace orvik {

namespace {
struct TransferState {
    QPointer<QNetworkReply> reply;
    bool done = false;
    bool timedOut = false;
    bool aborted = false;
};

QString transportText(QNetworkReply::NetworkError error, const QString &qtText, const QUrl &url)
{
    if (error == QNetworkReply::HostNotFoundError)
        return QStringLiteral("Failed host lookup: '%1'").arg(url.host());
    return QStringLiteral("%1 (address = %2, port = %3)").arg(qtText, url.host()).arg(url.port());
}
} // namespace

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request)
{
    QNetworkRequest nr(request.url);
    for (const auto &[k, v] : request.headers)
        nr.setRawHeader(k, v);
    nr.setTransferTimeout(0); // the limit below runs on our clock
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    auto state = std::make_shared<TransferState>();
    if (request.abort && request.abort->isAborted())
        throw RequestAbortedException();
    QNetworkReply *reply = request.body.isEmpty() && (request.method == "GET" || request.method == "HEAD" || request.method == "DELETE")
                               ? nam_.sendCustomRequest(nr, request.method)
                               : nam_.sendCustomRequest(nr, request.method, request.body);
    state->reply = reply;
    if (request.abort)
        request.abort->onAbort([state] {
            if (!state->done && state->reply) {
                state->aborted = true;
                state->reply->abort();
            }
        });
    auto timer = [](Clock &clock, std::chrono::milliseconds limit, std::shared_ptr<TransferState> s) -> QCoro::Task<> {
        co_await clock.sleep(limit);
        if (!s->done && s->reply) {
            s->timedOut = true;
            s->reply->abort();
        }
    }(clock_, request.timeout, state);
    Q_UNUSED(timer);

    co_await qCoro(reply).waitForFinished();
    state->done = true;
    reply->deleteLater();

    if (state->timedOut)
        throw RequestTimeoutException(
            QStringLiteral("no answer from %1 within %2 ms").arg(request.url.host()).arg(request.timeout.count()));
    if (state->aborted)
        throw RequestAbortedException();
    HttpResponse out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (out.status == 0)
        throw SocketException(transportText(reply->error(), reply->errorString(), request.url));
    out.body = reply->readAll();
    for (const auto &[k, v] : reply->rawHeaderPairs())
        out.headers.insert(k.toLower(), v);
    co_return out;
}

} // namespace orvik
