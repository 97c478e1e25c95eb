#include "data/sync/realtime/realtime_feed.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/network/backup_tls_route.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/sync/clinic_scope.h"
#include "data/sync/realtime/broadcast_change.h"
#include "data/sync/realtime/realtime_retry.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

namespace orvik {

namespace {

const QString kSyncEngineTag = QStringLiteral("SyncEngine");
const QString kWirePrefix = QStringLiteral("realtime:");

// Process-wide: the fallback to table changes outlives stop and start, and table-change topics are never reused.
RealtimeTransport g_transport = RealtimeTransport::broadcast;
int g_tableChannelCounter = 0;
int g_connectionCounter = 0;

QString refText(const json::Value &v)
{
    return v.isNull() ? QString() : v.textForm();
}

} // namespace

QString realtimeTransportName(RealtimeTransport transport)
{
    return transport == RealtimeTransport::broadcast ? QStringLiteral("RealtimeTransport.broadcast")
                                                     : QStringLiteral("RealtimeTransport.postgresChanges");
}

struct RealtimeFeed::Channel {
    QString topic;
    QString joinRef;
    bool broadcast = true;
    QStringList tables;
    bool joinSent = false;
    bool joined = false;
    bool down = false;
    QString systemError;

    QString wireTopic() const { return kWirePrefix + topic; }
};

struct RealtimeFeed::Connection {
    int id = 0;
    QWebSocket *socket = nullptr; // deleted later, never inside its own signal
    bool open = false;
    QString heartbeatRef;
    QUrl url;
    QList<QSslError> sslErrors; // the handshake's certificate findings, for the backup route
};

RealtimeFeed::RealtimeFeed(SupabaseClient &client, QString clinicId, RealtimeRowCallback onRow,
                           RealtimeFeedOptions options)
    : client_(client), clinicId_(std::move(clinicId)), onRow_(std::move(onRow)), options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : Clock::system())
{
}

RealtimeFeed::~RealtimeFeed()
{
    stop();
    closeSocket();
}

void RealtimeFeed::resetProcessStateForTests()
{
    g_transport = RealtimeTransport::broadcast;
    g_tableChannelCounter = 0;
}

RealtimeTransport RealtimeFeed::transport() const
{
    if (options_.labScope && options_.labScope())
        return RealtimeTransport::postgresChanges;
    return g_transport;
}

RealtimeTransport RealtimeFeed::processTransport()
{
    return g_transport;
}

QString RealtimeFeed::topic() const
{
    return channel_ ? channel_->topic : QString();
}

bool RealtimeFeed::staleForScope() const
{
    const bool lab = options_.labScope ? options_.labScope() : false;
    return channel_ && channelScope_ && *channelScope_ != lab;
}

bool RealtimeFeed::realClinic() const
{
    return !clinicId_.isEmpty() && !clinicId_.startsWith(QStringLiteral("pending:"));
}

QStringList RealtimeFeed::scopeTables() const
{
    return options_.tables ? options_.tables() : QStringList();
}

QString RealtimeFeed::nextRef()
{
    return QString::number(++refCounter_);
}

void RealtimeFeed::start()
{
    if (started_)
        return;
    started_ = true;
    if (options_.followTokenRefresh) {
        authSubscription_ = client_.auth().onAuthStateChange().listen([this](const AuthState &state) {
            if (!started_ || state.event != AuthChangeEvent::tokenRefreshed || !state.session)
                return;
            setAuth(state.session->accessToken);
            ensureLive();
        });
    }
    rebuild();
}

void RealtimeFeed::stop()
{
    if (!started_)
        return;
    started_ = false;
    ++generation_;
    retryPending_ = false;
    retryAttempt_ = 0;
    joining_ = false;
    authSubscription_.cancel();
    detachChannel();
    closeSocket();
    channelScope_.reset();
    applies_.clear();
    live_.set(false);
}

void RealtimeFeed::markOffline()
{
    live_.set(false);
}

void RealtimeFeed::ensureLive()
{
    if (!started_)
        return;
    if (staleForScope()) {
        const bool lab = options_.labScope ? options_.labScope() : false;
        AppLogger::info(kSyncEngineTag,
                        QStringLiteral("seat changed (lab: %1) — rebuilding the live channel")
                            .arg(lab ? QStringLiteral("true") : QStringLiteral("false")));
        live_.set(false);
        rebuild();
        return;
    }
    if (joining_)
        return;
    if (!channel_ || !live_.value())
        rebuild();
}

void RealtimeFeed::rebuild()
{
    if (!started_)
        return;
    detachChannel();
    joining_ = true;
    channelScope_ = options_.labScope ? options_.labScope() : false;

    auto channel = std::make_shared<Channel>();
    if (transport() == RealtimeTransport::broadcast && realClinic()) {
        channel->topic = broadcastTopic(clinicId_);
        channel->broadcast = true;
    } else {
        channel->topic = QStringLiteral("db-changes-%1").arg(++g_tableChannelCounter);
        channel->broadcast = false;
        channel->tables = scopeTables();
    }
    channel_ = channel;

    if (!connection_)
        openSocket();
    else if (connection_->open)
        fireAndForget(joinWithToken(channel), kSyncEngineTag, QStringLiteral("realtime join"));
    // else the join goes out once the connection opens
    fireAndForget(joinTimer(channel), kSyncEngineTag, QStringLiteral("realtime join timer"));
}

void RealtimeFeed::openSocket()
{
    auto connection = std::make_unique<Connection>();
    connection->id = ++g_connectionCounter;
    connection->socket = new QWebSocket();
    QWebSocket *socket = connection->socket;
    const int id = connection->id;
    connection_ = std::move(connection);

    QObject::connect(socket, &QWebSocket::connected, socket, [this, id] {
        if (!connection_ || connection_->id != id)
            return;
        connection_->open = true;
        fireAndForget(heartbeatLoop(generation_, id), kSyncEngineTag, QStringLiteral("realtime heartbeat"));
        if (channel_ && !channel_->joinSent)
            fireAndForget(joinWithToken(channel_), kSyncEngineTag, QStringLiteral("realtime join"));
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, id](const QString &text) {
        if (connection_ && connection_->id == id)
            onText(text);
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, id, socket] {
        if (!connection_ || connection_->id != id)
            return;
        const QString reason = socket->closeReason().isEmpty() ? socket->errorString() : socket->closeReason();
        // a refused connection can end here before its error arrives: it never opened, nothing answered
        const bool neverOpened = !connection_->open;
        onSocketClosed(reason);
        if (neverOpened)
            unreachable_.add(reason);
    });
    QObject::connect(socket, &QWebSocket::sslErrors, socket, [this, id](const QList<QSslError> &errors) {
        if (connection_ && connection_->id == id)
            connection_->sslErrors += errors;
    });
    QObject::connect(
        socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), socket,
        [this, id, socket](QAbstractSocket::SocketError error) {
            if (!connection_ || connection_->id != id || connection_->open)
                return; // an open connection reports its end through disconnected
            BackupTlsRoute *route = BackupTlsRoute::installed();
            if (route && error == QAbstractSocket::SslHandshakeFailedError
                && route->noteFailure(connection_->url,
                                      TlsHandshakeFailure(socket->errorString(), QString(), connection_->sslErrors))) {
                // the route switched: open again through the backup, outside this socket's own signal
                closeSocket();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [this, life = std::weak_ptr<int>(life_)] {
                        if (!life.expired() && started_ && !connection_)
                            openSocket();
                    },
                    Qt::QueuedConnection);
                return;
            }
            // a connection that never opened: nothing answered at the server's address
            const QString reason = socket->errorString();
            onSocketClosed(reason);
            unreachable_.add(reason);
        });

    QUrl url(client_.url());
    url.setScheme(url.scheme() == QStringLiteral("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), client_.anonKey());
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    connection_->url = url;
    const BackupTlsRoute *route = BackupTlsRoute::installed();
    const QNetworkRequest request = route ? route->webSocketRequest(url, {}) : QNetworkRequest(url);
    // the socket takes its TLS settings from itself, not from the request
    if (request.url() != url)
        socket->setSslConfiguration(request.sslConfiguration());
    socket->open(request);
}

void RealtimeFeed::closeSocket()
{
    if (!connection_)
        return;
    QWebSocket *socket = connection_->socket;
    connection_.reset();
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

void RealtimeFeed::onSocketClosed(const QString &reason)
{
    closeSocket();
    if (started_ && channel_)
        onStatus(channel_, RealtimeStatus::closed, reason);
}

void RealtimeFeed::detachChannel()
{
    const std::shared_ptr<Channel> old = std::exchange(channel_, nullptr);
    if (!old || !old->joinSent || !connection_ || !connection_->open)
        return;
    // Best effort; the old channel's later reports no longer match the engine's channel.
    sendFrame(old->wireTopic(), QStringLiteral("phx_leave"), json::Object(), nextRef(), old->joinRef);
}

QCoro::Task<> RealtimeFeed::joinWithToken(std::shared_ptr<Channel> channel)
{
    std::weak_ptr<int> life = life_;
    QString token;
    try {
        auto bearer = client_.auth().bearerToken();
        token = co_await std::move(bearer);
    } catch (...) {
        if (life.expired())
            co_return;
        const auto session = client_.auth().currentSession();
        token = accessToken_ ? *accessToken_ : (session ? session->accessToken : client_.anonKey());
    }
    if (life.expired() || channel != channel_ || channel->joinSent || !connection_ || !connection_->open)
        co_return;
    accessToken_ = token;

    json::Array changes;
    for (const QString &table : channel->tables)
        changes.append(json::Object{{QStringLiteral("event"), QStringLiteral("*")},
                                    {QStringLiteral("schema"), QStringLiteral("public")},
                                    {QStringLiteral("table"), table}});
    const json::Object config{
        {QStringLiteral("broadcast"), json::Object{{QStringLiteral("ack"), false}, {QStringLiteral("self"), false}}},
        {QStringLiteral("presence"), json::Object{{QStringLiteral("key"), QString()}, {QStringLiteral("enabled"), false}}},
        {QStringLiteral("postgres_changes"), changes},
        {QStringLiteral("private"), channel->broadcast}};
    channel->joinRef = nextRef();
    channel->joinSent = true;
    sendFrame(channel->wireTopic(), QStringLiteral("phx_join"),
              json::Object{{QStringLiteral("config"), config}, {QStringLiteral("access_token"), token}},
              channel->joinRef, channel->joinRef);
}

QCoro::Task<> RealtimeFeed::joinTimer(std::shared_ptr<Channel> channel)
{
    std::weak_ptr<int> life = life_;
    const int generation = generation_;
    co_await clock_.sleep(options_.joinTimeout);
    if (life.expired() || generation != generation_ || channel != channel_ || channel->joined || channel->down)
        co_return;
    if (channel->joinSent) {
        onStatus(channel, RealtimeStatus::timedOut, QStringLiteral("timed out"));
    } else {
        // The connection itself did not open in time.
        closeSocket();
        onStatus(channel, RealtimeStatus::closed, QStringLiteral("connection timed out"));
        unreachable_.add(QStringLiteral("connection timed out"));
    }
}

QCoro::Task<> RealtimeFeed::heartbeatLoop(int generation, int connectionId)
{
    std::weak_ptr<int> life = life_;
    for (;;) {
        co_await clock_.sleep(options_.heartbeatInterval);
        if (life.expired() || generation != generation_ || !connection_ || connection_->id != connectionId)
            co_return;
        if (!connection_->heartbeatRef.isEmpty()) {
            // The last heartbeat went unanswered: the connection is gone even if the socket has not noticed.
            onSocketClosed(QStringLiteral("heartbeat timeout"));
            co_return;
        }
        connection_->heartbeatRef = nextRef();
        sendFrame(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), json::Object(), connection_->heartbeatRef);
    }
}

void RealtimeFeed::sendFrame(const QString &topic, const QString &event, json::Value payload, const QString &ref,
                             const QString &joinRef)
{
    if (!connection_ || !connection_->open)
        return;
    json::Object frame{{QStringLiteral("topic"), topic},
                       {QStringLiteral("event"), event},
                       {QStringLiteral("payload"), std::move(payload)},
                       {QStringLiteral("ref"), ref}};
    if (!joinRef.isEmpty())
        frame.insert(QStringLiteral("join_ref"), joinRef);
    connection_->socket->sendTextMessage(json::write(json::Value(std::move(frame))));
}

void RealtimeFeed::setAuth(const QString &accessToken)
{
    accessToken_ = accessToken;
    if (channel_ && channel_->joinSent && !channel_->down)
        sendFrame(channel_->wireTopic(), QStringLiteral("access_token"),
                  json::Object{{QStringLiteral("access_token"), accessToken}}, nextRef(), channel_->joinRef);
}

void RealtimeFeed::onText(const QString &text)
{
    const auto parsed = json::parse(text);
    if (!parsed || !parsed->isObject())
        return;
    const json::Object &frame = parsed->toObject();
    const QString topic = frame.value(QStringLiteral("topic")).toString();
    const QString event = frame.value(QStringLiteral("event")).toString();
    const json::Object &payload = frame.value(QStringLiteral("payload")).toObject();
    const QString ref = refText(frame.value(QStringLiteral("ref")));
    const QString joinRef = refText(frame.value(QStringLiteral("join_ref")));

    if (topic == QStringLiteral("phoenix")) {
        if (event == QStringLiteral("phx_reply") && connection_ && ref == connection_->heartbeatRef)
            connection_->heartbeatRef.clear();
        return;
    }
    const std::shared_ptr<Channel> channel = channel_;
    // Only the current channel's topic counts; anything else (a left channel, another topic) is not ours.
    if (!channel || topic != channel->wireTopic())
        return;
    const bool sameJoin = joinRef.isEmpty() || joinRef == channel->joinRef;

    if (event == QStringLiteral("phx_reply")) {
        if (ref != channel->joinRef)
            return;
        if (payload.value(QStringLiteral("status")).toString() == QStringLiteral("ok")) {
            onStatus(channel, RealtimeStatus::subscribed, {});
        } else {
            const json::Value &reason =
                payload.value(QStringLiteral("response")).toObject().value(QStringLiteral("reason"));
            onStatus(channel, RealtimeStatus::channelError,
                     reason.isNull() ? QStringLiteral("join refused") : reason.textForm());
        }
    } else if (event == QStringLiteral("phx_error")) {
        if (sameJoin)
            onStatus(channel, RealtimeStatus::channelError, QStringLiteral("channel error"));
    } else if (event == QStringLiteral("phx_close")) {
        if (sameJoin)
            onStatus(channel, RealtimeStatus::closed, channel->systemError);
    } else if (event == QStringLiteral("system")) {
        if (payload.value(QStringLiteral("status")).toString() == QStringLiteral("error"))
            channel->systemError = payload.value(QStringLiteral("message")).textForm();
    } else if (event == QStringLiteral("broadcast")) {
        if (!channel->broadcast || !channel->joined)
            return;
        if (const auto change = parseBroadcastChange(payload))
            deliver(change->table, change->isDeletion(), change->record, change->oldRecord);
    } else if (event == QStringLiteral("postgres_changes")) {
        if (channel->broadcast || !channel->joined)
            return;
        const json::Object &data = payload.value(QStringLiteral("data")).toObject();
        const QString table = data.value(QStringLiteral("table")).toString();
        if (table.isEmpty() || !channel->tables.contains(table))
            return;
        const bool deletion = data.value(QStringLiteral("type")).textForm().toUpper() == QStringLiteral("DELETE");
        deliver(table, deletion, data.value(QStringLiteral("record")).toObject(),
                data.value(QStringLiteral("old_record")).toObject());
    }
}

void RealtimeFeed::onStatus(const std::shared_ptr<Channel> &channel, RealtimeStatus status, const QString &error)
{
    // A removed channel's late report (its "closed" after a rebuild) must not schedule anything.
    if (!started_ || channel != channel_)
        return;
    if (status != RealtimeStatus::subscribed && channel->down)
        return;
    joining_ = false;
    if (status == RealtimeStatus::subscribed) {
        channel->joined = true;
        retryAttempt_ = 0;
        broadcastFailures_ = 0;
        if (!live_.value()) {
            const int n = static_cast<int>(scopeTables().size());
            AppLogger::info(kSyncEngineTag,
                            channel->broadcast ? QStringLiteral("realtime live (broadcast, %1 tables)").arg(n)
                                               : QStringLiteral("realtime live (%1 tables)").arg(n));
        }
        live_.set(true);
        return;
    }
    channel->down = true;
    live_.set(false);
    const QString reason = error.isEmpty() ? QStringLiteral("closed") : error;
    dropped_.add(reason);
    if (channel->broadcast && status != RealtimeStatus::closed) {
        ++broadcastFailures_;
        if (broadcastFailures_ >= 2) {
            g_transport = RealtimeTransport::postgresChanges;
            AppLogger::info(
                kSyncEngineTag,
                QStringLiteral("broadcast join failed %1× (%2) — falling back to postgres_changes for this session")
                    .arg(broadcastFailures_)
                    .arg(reason));
        }
    }
    scheduleRetry(error);
}

void RealtimeFeed::scheduleRetry(const QString &error)
{
    if (!started_ || retryPending_)
        return;
    const std::chrono::seconds delay = realtimeRetryDelay(retryAttempt_);
    ++retryAttempt_;
    AppLogger::info(kSyncEngineTag,
                    QStringLiteral("realtime channel down (%1) — rebuild in %2s")
                        .arg(error.isEmpty() ? QStringLiteral("closed") : error)
                        .arg(delay.count()));
    retryPending_ = true;
    fireAndForget(retryAfter(delay, generation_), kSyncEngineTag, QStringLiteral("realtime rebuild"));
}

QCoro::Task<> RealtimeFeed::retryAfter(std::chrono::milliseconds delay, int generation)
{
    std::weak_ptr<int> life = life_;
    co_await clock_.sleep(delay);
    if (life.expired() || generation != generation_)
        co_return;
    retryPending_ = false;
    // an earlier rebuild (a re-check) is live already: nothing to rebuild
    if (channel_ && channel_->joined && !channel_->down && live_.value())
        co_return;
    rebuild();
}

void RealtimeFeed::deliver(const QString &table, bool deletion, const json::Object &record, const json::Object &oldRecord)
{
    if (options_.tables && !scopeTables().contains(table))
        return;
    // Only rows of the session's clinic are applied, whatever a message claims.
    if (realClinic() && !changeBelongsToClinic(table, deletion, record, oldRecord, clinicId_)) {
        const json::Value &id = (deletion ? oldRecord : record).value(QStringLiteral("id"));
        warnOtherClinicRow(table, id.isNull() ? QString() : id.textForm());
        return;
    }
    auto row = handlerRowOf(deletion, record, oldRecord);
    if (!row)
        return;
    applies_.push_back({table, std::move(*row)});
    if (!applying_)
        fireAndForget(drainApplies(), kSyncEngineTag, QStringLiteral("realtime apply"));
}

QCoro::Task<> RealtimeFeed::drainApplies()
{
    std::weak_ptr<int> life = life_;
    applying_ = true;
    while (!applies_.empty()) {
        PendingApply next = std::move(applies_.front());
        applies_.pop_front();
        try {
            auto applied = onRow_(next.table, std::move(next.row));
            co_await std::move(applied);
        } catch (...) {
            AppLogger::info(kSyncEngineTag,
                            QStringLiteral("realtime apply failed: ") + errorText(std::current_exception()));
        }
        if (life.expired())
            co_return;
    }
    applying_ = false;
}

} // namespace orvik
