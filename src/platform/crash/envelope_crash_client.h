#pragma once

#include "platform/crash/scoped_crash_client.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>

namespace orvik {

// The program's crash-reporting client: every event that passes the hooks is posted, as one envelope, to the
// service the DSN addresses (its envelope endpoint, the DSN's public key in the authentication header). The send
// is not awaited by anyone; a failure or a send past its limit costs one debug-console line and nothing else.
class EnvelopeCrashClient final : public ScopedCrashClient {
public:
    explicit EnvelopeCrashClient(std::chrono::milliseconds sendLimit = std::chrono::milliseconds(10000));

    QCoro::Task<> init(CrashClientOptions options) override;

    // For a DSN scheme://key@host[:port][/path]/project: scheme://host[:port][/path]/api/project/envelope/.
    static QUrl envelopeEndpoint(const QString &dsn);
    // "Sentry sentry_version=7, sentry_client=orvik/<version>, sentry_key=<key>".
    static QByteArray authHeader(const QString &dsn);
    // The envelope of one event: its header line, the item header line, the event's JSON.
    static QByteArray envelope(const CrashEvent &event, const CrashClientOptions &options, const QString &eventId,
                               const QDateTime &sentAt);

    int inFlight() const { return *inFlight_; }

protected:
    void deliver(CrashEvent event) override;

private:
    QNetworkAccessManager nam_;
    std::chrono::milliseconds sendLimit_;
    QUrl endpoint_;
    QByteArray auth_;
    std::shared_ptr<int> inFlight_ = std::make_shared<int>(0);
};

} // namespace orvik
