#include "core/update/update_http.h"

#include "core/errors/timeout_exception.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <algorithm>
#include <coroutine>

namespace orvik {

struct UpdateHttpClient::Response::State {
    QPointer<QNetworkReply> reply;
    int events = 0;
    bool finished = false;
    std::optional<QString> refused;
    std::coroutine_handle<> waiter;

    void resumeWaiter()
    {
        if (auto h = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
    void note()
    {
        ++events;
        resumeWaiter();
    }
    ~State()
    {
        if (reply) {
            reply->abort();
            reply->deleteLater();
        }
    }
};

namespace {

using State = UpdateHttpClient::Response::State;

struct EventAwaiter {
    std::shared_ptr<State> s;
    int seen;
    bool await_ready() const noexcept { return s->events != seen; }
    void await_suspend(std::coroutine_handle<> h) { s->waiter = h; }
    void await_resume() const noexcept { }
};

// Waits for the reply's next event; false when the limit passed first.
QCoro::Task<bool> nextEvent(std::shared_ptr<State> s, std::chrono::milliseconds limit, Clock &clock)
{
    const int seen = s->events;
    auto timer = [](Clock &c, std::chrono::milliseconds d, std::shared_ptr<State> st, int at) -> QCoro::Task<> {
        co_await c.sleep(d);
        if (st->events == at)
            st->resumeWaiter();
    }(clock, limit, s, seen);
    Q_UNUSED(timer);
    EventAwaiter waiting{s, seen};
    co_await waiting;
    co_return s->events != seen;
}

bool hasHead(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// A redirect's head is not the answer: the reply goes on to its target (or is refused and ends).
bool hasFinalHead(const State &s)
{
    if (!s.reply || !hasHead(*s.reply))
        return false;
    const int status = s.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return s.finished || status < 300 || status > 399;
}

void throwIfFailed(const State &s)
{
    if (s.refused)
        throw UpdateHttpRefused(*s.refused);
    const QNetworkReply *reply = s.reply.data();
    if (!reply)
        throw UpdateTransferError(QStringLiteral("connection closed"));
    const auto error = reply->error();
    // an HTTP status other than 2xx is an answer, not a failed transfer
    if (error != QNetworkReply::NoError && (!hasHead(*reply) || error < QNetworkReply::ContentAccessDenied))
        throw UpdateTransferError(reply->errorString());
}

} // namespace

bool isHttpsAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

UpdateHttpClient::UpdateHttpClient(Clock &clock, QList<QSslCertificate> extraCaCertificates)
    : clock_(clock), extraCa_(std::move(extraCaCertificates)), nam_(std::make_unique<QNetworkAccessManager>())
{
}

UpdateHttpClient::~UpdateHttpClient() = default;

void UpdateHttpClient::close()
{
    nam_.reset();
}

UpdateHttpClient::Response::Response(std::shared_ptr<State> state, Clock &clock)
    : state_(std::move(state)), clock_(&clock)
{
    status_ = state_->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = state_->reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        contentLength_ = length.toLongLong();
}

UpdateHttpClient::Response::~Response() = default;

QCoro::Task<std::unique_ptr<UpdateHttpClient::Response>> UpdateHttpClient::get(QUrl url,
                                                                                std::chrono::milliseconds headLimit)
{
    if (!isHttpsAddress(url.toString()))
        throw UpdateHttpRefused(QStringLiteral("not an https address: ") + url.toString());
    if (!nam_)
        throw StateError(QStringLiteral("update client closed"));

    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCa_.isEmpty())
        tls.addCaCertificates(extraCa_);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    auto s = std::make_shared<State>();
    QNetworkReply *reply = nam_->get(request);
    s->reply = reply;
    const QUrl origin = url;
    std::weak_ptr<State> weak = s;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [weak, origin, reply](const QUrl &to) {
        const auto st = weak.lock();
        if (!st)
            return;
        const QUrl target = origin.resolved(to);
        if (target.scheme() == QLatin1String("https") && target.host().compare(origin.host(), Qt::CaseInsensitive) == 0
            && target.port(443) == origin.port(443)) {
            emit reply->redirectAllowed();
            return;
        }
        st->refused = QStringLiteral("redirect refused: ") + target.toString();
        reply->abort();
    });
    const auto noteEvent = [weak] {
        if (const auto st = weak.lock())
            st->note();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, noteEvent);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, noteEvent);
    QObject::connect(reply, &QNetworkReply::finished, reply, [weak] {
        if (const auto st = weak.lock()) {
            st->finished = true;
            st->note();
        }
    });

    const QDateTime deadline = clock_.now().addMSecs(headLimit.count());
    while (!s->finished && !hasFinalHead(*s)) {
        const auto left = std::chrono::milliseconds(std::max<qint64>(0, clock_.now().msecsTo(deadline)));
        auto waiting = nextEvent(s, left, clock_);
        if (!co_await std::move(waiting))
            throw RequestTimeoutException(QStringLiteral("no answer from ") + url.host() + QStringLiteral(" within ")
                                          + QString::number(headLimit.count() / 1000) + QStringLiteral(" s"));
    }
    if (s->finished)
        throwIfFailed(*s);
    if (!hasHead(*reply))
        throw UpdateTransferError(QStringLiteral("no answer"));
    co_return std::unique_ptr<Response>(new Response(s, clock_));
}

QCoro::Task<std::optional<QByteArray>> UpdateHttpClient::Response::nextChunk(std::chrono::milliseconds stallLimit)
{
    auto s = state_;
    for (;;) {
        if (!s->reply)
            throw UpdateTransferError(QStringLiteral("connection closed"));
        if (s->reply->bytesAvailable() > 0)
            co_return s->reply->readAll();
        if (s->finished) {
            throwIfFailed(*s);
            co_return std::nullopt;
        }
        auto waiting = nextEvent(s, stallLimit, *clock_);
        if (!co_await std::move(waiting)) {
            s->reply->abort();
            throw RequestTimeoutException(QStringLiteral("no data for ") + QString::number(stallLimit.count() / 1000)
                                          + QStringLiteral(" s"));
        }
    }
}

QCoro::Task<QByteArray> UpdateHttpClient::Response::readAll(std::chrono::milliseconds limit)
{
    QByteArray body;
    const QDateTime deadline = clock_->now().addMSecs(limit.count());
    for (;;) {
        const auto left = std::chrono::milliseconds(std::max<qint64>(0, clock_->now().msecsTo(deadline)));
        auto reading = nextChunk(left);
        const std::optional<QByteArray> chunk = co_await std::move(reading);
        if (!chunk)
            co_return body;
        body += *chunk;
    }
}

} // namespace orvik
