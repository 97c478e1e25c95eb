#pragma once

#include "core/async/clock.h"
#include "data/datasources/remote/abort_signal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>

#include <chrono>

#include <qcorotask.h>

namespace orvik {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Qt sets no transfer limit; every request carries one.
    std::chrono::milliseconds timeout{30000};
    AbortSignalPtr abort;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // names lower-cased

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool ok() const { return status >= 200 && status < 300; }
};

// One HTTP exchange over QtNetwork. An answer of any status is returned; a transfer that fails
// throws SocketException, one past its limit RequestTimeoutException, an aborted one
// RequestAbortedException. The limit runs on the given clock so tests can drive it.
class HttpTransport {
public:
    explicit HttpTransport(Clock &clock = Clock::system()) : clock_(clock) { }
    QCoro::Task<HttpResponse> send(HttpRequest request);
    Clock &clock() const { return clock_; }

private:
    QNetworkAccessManager nam_;
    Clock &clock_;
};

} // namespace orvik
