// The server clock probe: a HEAD on the REST root after a completed cycle, at most every 15 minutes.
#include "core/logging/app_logger.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_errors.h"

namespace orvik {

QCoro::Task<> SyncEngine::probeServerClock()
{
    const QString tag = QString::fromUtf8("SyncEngine");
    const std::weak_ptr<int> life = life_;
    try {
        const QDateTime now = options_.clock->now();
        if (lastProbeAt_ && lastProbeAt_->secsTo(now) < 900)
            co_return;
        SupabaseClient &backend = client();
        HttpRequest request;
        request.method = "HEAD";
        request.url = QUrl(backend.restUrl() + QLatin1Char('/'));
        request.timeout = std::chrono::seconds(8);
        if (!backend.anonKey().isEmpty()) {
            const auto session = backend.auth().currentSession();
            request.headers.append({"apikey", backend.anonKey().toUtf8()});
            request.headers.append(
                {"Authorization", "Bearer " + (session ? session->accessToken : backend.anonKey()).toUtf8()});
        }
        HttpTransport transport(*options_.clock);
        auto sending = transport.send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (life.expired())
            co_return;
        const auto server = parseHttpDate(QString::fromLatin1(response.header("date")));
        if (!server)
            co_return;
        const QDateTime local = options_.clock->now();
        lastProbeAt_ = local;
        const auto skew = estimateClockSkew(local, *server);
        if (clockSkewIsSignificant(skew) && !clockSkewIsSignificant(status_.value().clockSkew))
            AppLogger::warning(tag,
                               QString::fromUtf8("device clock is %1 the server by %2 min — last-write-wins will "
                                                 "misorder edits until it is fixed")
                                   .arg(skew.count() < 0 ? QString::fromUtf8("behind") : QString::fromUtf8("ahead of"))
                                   .arg(clockSkewMinutes(skew)));
        SyncClock::setSkew(skew);
        update({.clockSkew = skew});
    } catch (const std::exception &err) {
        if (life.expired())
            co_return;
        AppLogger::info(tag, QString::fromUtf8("clock probe skipped: ") + errorText(err));
    }
}

} // namespace orvik
