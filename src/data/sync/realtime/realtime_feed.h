#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "core/json/ordered_json.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QWebSocket;

namespace orvik {

class SupabaseClient;

enum class RealtimeTransport { broadcast, postgresChanges };
// "RealtimeTransport.broadcast" / "RealtimeTransport.postgresChanges"
QString realtimeTransportName(RealtimeTransport transport);

// Status of one channel as the backend reports it.
enum class RealtimeStatus { subscribed, channelError, closed, timedOut };

// Hands one changed row to the table's handler: the record, or {"id", "__deleted": true} for a deletion.
using RealtimeRowCallback = std::function<QCoro::Task<>(QString table, json::Object row)>;

struct RealtimeFeedOptions {
    Clock *clock = &Clock::system();
    // The tables of the registered handlers in scope, in registration order (asked at every build): the
    // table-change channel listens to them, and a change of another table is not delivered.
    std::function<QStringList()> tables;
    // Lab scope: the table-change transport whatever the process-wide transport is.
    std::function<bool()> labScope;
    std::chrono::milliseconds heartbeatInterval{25000};
    // No answer to a join within this (socket connection included) is a time-out.
    std::chrono::milliseconds joinTimeout{10000};
    // Follow the client's tokenRefreshed events itself (off when the owner hands tokens over with setAuth).
    bool followTokenRefresh = true;
};

// The clinic's realtime change feed over the backend's Phoenix-channel WebSocket (/realtime/v1/websocket).
// The default transport is the private broadcast channel "clinic:<id>", on which only the backend publishes;
// members in lab scope, sessions without a real clinic and, after two failed broadcast joins, the rest of the
// process use a table-change channel "db-changes-<n>" instead. A drop is rebuilt after 2, 4, 8, 16, 32 and
// then every 60 s on the given clock; a refreshed access token announced by the backend client's auth stream
// is handed to the open channel and the feed re-checked.
//
// Changes are handed to the callback one at a time in arrival order, only from the server on the current
// channel's topic and only for rows of this clinic; a failing callback is logged and the change dropped.
class RealtimeFeed {
public:
    RealtimeFeed(SupabaseClient &client, QString clinicId, RealtimeRowCallback onRow, RealtimeFeedOptions options = {});
    ~RealtimeFeed();
    RealtimeFeed(const RealtimeFeed &) = delete;
    RealtimeFeed &operator=(const RealtimeFeed &) = delete;

    // Builds the first channel and follows token refreshes. Does nothing when started.
    void start();
    // Leaves the channel, closes the connection, cancels the retry and heartbeat, resets the retry count;
    // live becomes false. The process-wide transport fallback is kept.
    void stop();
    // A new channel now (the current one is left); only while started.
    void rebuild();
    // Rebuilds when the channel is stale for the scope, or (unless a join is in progress) missing or not live.
    void ensureLive();
    // A new access token for the connection: sent to the open channel and used by later joins.
    void setAuth(const QString &accessToken);
    // Clears live without touching the channel (the network went away); the next ensureLive rebuilds.
    void markOffline();

    // True while the last report of the current channel is "subscribed".
    const Observable<bool> &live() const { return live_; }
    // The reason of each drop of the current channel (channel error, close, time-out).
    Stream<QString> dropped() const { return dropped_.stream(); }
    // The reason of each connection that failed before it opened (refused, no route, no answer in time):
    // the server could not be reached. Told after the drop it also is.
    Stream<QString> unreachable() const { return unreachable_.stream(); }

    bool started() const { return started_; }
    bool joining() const { return joining_; }
    bool retryPending() const { return retryPending_; }
    int retryAttempt() const { return retryAttempt_; }
    // The channel in use ("clinic:<id>", "db-changes-<n>"), empty when none.
    QString topic() const;
    // The channel was built for another lab scope than the current one.
    bool staleForScope() const;
    // postgresChanges in lab scope, else the process-wide transport.
    RealtimeTransport transport() const;
    // broadcast until two broadcast joins failed in this process, then postgresChanges.
    static RealtimeTransport processTransport();

    static QString broadcastTopic(const QString &clinicId) { return QStringLiteral("clinic:") + clinicId; }
    // The transport fallback and the table-change channel counter last for the process; tests start afresh.
    static void resetProcessStateForTests();

private:
    struct Channel;
    struct Connection;

    void openSocket();
    void sendJoin();
    void onText(const QString &text);
    void onSocketClosed(const QString &reason);
    void onStatus(const std::shared_ptr<Channel> &channel, RealtimeStatus status, const QString &error);
    void scheduleRetry(const QString &error);
    void detachChannel();
    void closeSocket();
    void deliver(const QString &table, bool deletion, const json::Object &record, const json::Object &oldRecord);
    void sendFrame(const QString &topic, const QString &event, json::Value payload, const QString &ref,
                   const QString &joinRef = {});
    QString nextRef();
    QCoro::Task<> retryAfter(std::chrono::milliseconds delay, int generation);
    QCoro::Task<> heartbeatLoop(int generation, int connectionId);
    QCoro::Task<> joinTimer(std::shared_ptr<Channel> channel);
    QCoro::Task<> joinWithToken(std::shared_ptr<Channel> channel);
    QCoro::Task<> drainApplies();
    QStringList scopeTables() const;
    bool realClinic() const;

    SupabaseClient &client_;
    QString clinicId_;
    RealtimeRowCallback onRow_;
    RealtimeFeedOptions options_;
    Clock &clock_;

    bool started_ = false;
    bool joining_ = false;
    bool retryPending_ = false;
    int retryAttempt_ = 0;
    int broadcastFailures_ = 0;
    int generation_ = 0; // bumped by stop: ends timers and loops of the run before
    int refCounter_ = 0;
    std::optional<bool> channelScope_;
    std::optional<QString> accessToken_;
    std::shared_ptr<Channel> channel_;
    std::unique_ptr<Connection> connection_;
    Subscription authSubscription_;
    Observable<bool> live_{false};
    Broadcaster<QString> dropped_;
    Broadcaster<QString> unreachable_;

    struct PendingApply {
        QString table;
        json::Object row;
    };
    std::deque<PendingApply> applies_;
    bool applying_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace orvik
