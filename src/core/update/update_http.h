#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QNetworkReply;

namespace orvik {

// An update address or redirect that is not https to the maker's host: never followed.
class UpdateHttpRefused : public AppException {
public:
    using AppException::AppException;
};

// A transfer that failed (no network, reset, TLS not verified).
class UpdateTransferError : public AppException {
public:
    using AppException::AppException;
};

// The update's downloads only ever speak https with the certificate verified: any other scheme is refused
// before a request, and a redirect is followed only to https on the same host.
class UpdateHttpClient {
public:
    // `extraCaCertificates` are trusted besides the system's roots (tests: the loopback CA).
    explicit UpdateHttpClient(Clock &clock = Clock::system(), QList<QSslCertificate> extraCaCertificates = {});
    ~UpdateHttpClient();

    // One GET in flight: the head first, then the body chunk by chunk.
    class Response {
    public:
        ~Response();
        int status() const { return status_; }
        // The server's Content-Length, when it sent one.
        std::optional<qint64> contentLength() const { return contentLength_; }
        // The next chunk; none at the end of the body. Throws RequestTimeoutException when no chunk comes
        // within the stall limit, SocketException-like AppException on a transfer failure.
        QCoro::Task<std::optional<QByteArray>> nextChunk(std::chrono::milliseconds stallLimit);
        // The whole rest of the body within the limit.
        QCoro::Task<QByteArray> readAll(std::chrono::milliseconds limit);

        struct State;

    private:
        friend class UpdateHttpClient;
        Response(std::shared_ptr<State> state, Clock &clock);
        std::shared_ptr<State> state_;
        Clock *clock_;
        int status_ = 0;
        std::optional<qint64> contentLength_;
    };

    // Sends the GET and waits for the head within `headLimit` (RequestTimeoutException past it).
    // Throws UpdateHttpRefused for an address that is not https, or a redirect elsewhere.
    QCoro::Task<std::unique_ptr<Response>> get(QUrl url, std::chrono::milliseconds headLimit);

    void close();

private:
    Clock &clock_;
    QList<QSslCertificate> extraCa_;
    std::unique_ptr<QNetworkAccessManager> nam_;
};

// Whether an address may be used by the update: https with a host.
bool isHttpsAddress(const QString &address);

} // namespace orvik
