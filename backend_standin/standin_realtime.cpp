#include "standin_realtime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QUrlQuery>

#include <algorithm>

namespace standin {

namespace {

const QString kTopicPrefix = QStringLiteral("realtime:");
const QString kClinicPrefix = QStringLiteral("clinic:");

QString idOf(const QJsonObject &row)
{
    return row.value(QStringLiteral("id")).toVariant().toString();
}

} // namespace

StandinRealtime::StandinRealtime(QAbstractHttpServer &server, AuthService &auth, RowStore &rows, QByteArray anonKey)
    : server_(server), auth_(auth), rows_(rows), anonKey_(std::move(anonKey))
{
    connect(&server_, &QAbstractHttpServer::newWebSocketConnection, this, &StandinRealtime::accept);
}

void StandinRealtime::listenToRows(bool on)
{
    // Only while someone is connected: the store then reads each row's previous copy before a write.
    if (!on) {
        rows_.setChangeListener({});
        return;
    }
    rows_.setChangeListener([this](const QString &table, const QString &operation, const QJsonObject &record,
                                   const QJsonObject &oldRecord) { queue(table, operation, record, oldRecord); });
}

StandinRealtime::~StandinRealtime()
{
    rows_.setChangeListener({});
    for (auto &c : connections_)
        c->socket->disconnect(this);
}

bool StandinRealtime::isUpgrade(const QHttpServerRequest &request)
{
    if (request.url().path() != QStringLiteral("/realtime/v1/websocket"))
        return false;
    for (const auto &[k, v] : request.headers())
        if (k.compare("upgrade", Qt::CaseInsensitive) == 0 && v.trimmed().compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void StandinRealtime::accept()
{
    while (server_.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = server_.nextPendingWebSocketConnection();
        if (!socket)
            continue;
        QWebSocket *raw = socket.get();
        const QUrlQuery query(raw->requestUrl());
        const QByteArray key = query.queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded).toUtf8();
        if (key != anonKey_) {
            connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
            socket.release();
            raw->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Invalid API key"));
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        Connection *c = connection.get();
        connections_.push_back(std::move(connection));
        if (connections_.size() == 1)
            listenToRows(true);
        connect(raw, &QWebSocket::textMessageReceived, this, [this, c](const QString &text) { onMessage(c, text); });
        connect(raw, &QWebSocket::disconnected, this, [this, c] {
            const auto it = std::find_if(connections_.begin(), connections_.end(),
                                         [c](const std::unique_ptr<Connection> &x) { return x.get() == c; });
            if (it == connections_.end())
                return;
            QWebSocket *s = (*it)->socket.release();
            s->disconnect(this);
            s->deleteLater();
            connections_.erase(it);
            if (connections_.empty())
                listenToRows(false);
        });
    }
}

void StandinRealtime::onMessage(Connection *connection, const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject message = doc.object();
    const QString topic = message.value(QStringLiteral("topic")).toString();
    const QString event = message.value(QStringLiteral("event")).toString();
    const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
    const QJsonValue ref = message.value(QStringLiteral("ref"));
    const QJsonValue joinRef = message.value(QStringLiteral("join_ref"));

    if (topic == QStringLiteral("phoenix") && event == QStringLiteral("heartbeat")) {
        reply(connection, topic, ref, true, {});
        return;
    }
    if (event == QStringLiteral("phx_join")) {
        join(connection, topic, payload, ref, joinRef);
        return;
    }
    const auto channel = connection->channels.find(topic);
    if (channel == connection->channels.end()) {
        reply(connection, topic, ref, false, {{QStringLiteral("reason"), QStringLiteral("unmatched topic")}});
        return;
    }
    if (event == QStringLiteral("access_token")) {
        updateToken(connection, topic, payload);
        return;
    }
    if (event == QStringLiteral("phx_leave")) {
        const QString joined = channel->second.joinRef;
        connection->channels.erase(channel);
        reply(connection, topic, ref, true, {});
        send(connection, topic, QStringLiteral("phx_close"), QJsonObject(), joined, joined);
        return;
    }
    if (event == QStringLiteral("broadcast")) {
        // Only the server speaks on a clinic's topic: a device's broadcast is refused and reaches nobody.
        reply(connection, topic, ref, false,
              {{QStringLiteral("reason"), QStringLiteral("broadcasts from clients are not accepted on this channel")}});
        return;
    }
    reply(connection, topic, ref, false, {{QStringLiteral("reason"), QStringLiteral("unsupported event")}});
}

void StandinRealtime::join(Connection *connection, const QString &topic, const QJsonObject &payload,
                           const QJsonValue &ref, const QJsonValue &joinRef)
{
    auto refuse = [&](const QString &reason) {
        reply(connection, topic, ref, false, {{QStringLiteral("reason"), reason}}, joinRef);
    };
    if (!topic.startsWith(kTopicPrefix) || topic.size() == kTopicPrefix.size())
        return refuse(QStringLiteral("unknown topic"));
    const QByteArray token = payload.value(QStringLiteral("access_token")).toString().toUtf8();
    Response ignored;
    const auto caller = token.isEmpty() ? std::nullopt : auth_.callerOf(token, &ignored);
    if (!caller || caller->anon)
        return refuse(QStringLiteral("Unauthorized: a signed-in access token is required"));

    const QString subtopic = topic.mid(kTopicPrefix.size());
    const QJsonObject config = payload.value(QStringLiteral("config")).toObject();
    Channel channel;
    channel.topic = topic;
    channel.joinRef = joinRef.isString() ? joinRef.toString() : ref.toVariant().toString();
    channel.accessToken = token;
    channel.userId = caller->userId;
    QJsonArray answered;
    if (subtopic.startsWith(kClinicPrefix)) {
        const QString clinicId = subtopic.mid(kClinicPrefix.size());
        const bool isPrivate = config.value(QStringLiteral("private")).toBool();
        if (!isPrivate || clinicId.isEmpty() || !rows_.membership(caller->userId, clinicId))
            return refuse(QStringLiteral("Unauthorized: You do not have permissions to read from this Channel topic: ")
                          + subtopic);
        channel.clinicId = clinicId;
    } else {
        for (const QJsonValue &v : config.value(QStringLiteral("postgres_changes")).toArray()) {
            const QJsonObject spec = v.toObject();
            const QString table = spec.value(QStringLiteral("table")).toString();
            const QString schema = spec.value(QStringLiteral("schema")).toString(QStringLiteral("public"));
            if (table.isEmpty() || schema != QStringLiteral("public"))
                return refuse(QStringLiteral("Invalid postgres_changes filter"));
            Listener l{nextListenerId_++, table};
            channel.listeners.push_back(l);
            answered.append(
                QJsonObject{{QStringLiteral("id"), l.id},
                            {QStringLiteral("event"), spec.value(QStringLiteral("event")).toString(QStringLiteral("*"))},
                            {QStringLiteral("schema"), schema},
                            {QStringLiteral("table"), table}});
        }
    }
    connection->channels[topic] = channel;
    reply(connection, topic, ref, true, {{QStringLiteral("postgres_changes"), answered}}, joinRef);
}

void StandinRealtime::updateToken(Connection *connection, const QString &topic, const QJsonObject &payload)
{
    const QByteArray token = payload.value(QStringLiteral("access_token")).toString().toUtf8();
    Response ignored;
    const auto caller = token.isEmpty() ? std::nullopt : auth_.callerOf(token, &ignored);
    if (!caller || caller->anon)
        return closeChannel(connection, topic, QStringLiteral("Invalid JWT Token"));
    Channel &channel = connection->channels[topic];
    channel.accessToken = token;
    channel.userId = caller->userId;
}

void StandinRealtime::queue(const QString &table, const QString &operation, const QJsonObject &record,
                            const QJsonObject &oldRecord)
{
    if (connections_.empty())
        return;
    pending_.push_back({table, operation, record, oldRecord});
    if (flushQueued_)
        return;
    flushQueued_ = true;
    // After the request that wrote it has committed or rolled back.
    QMetaObject::invokeMethod(this, &StandinRealtime::flush, Qt::QueuedConnection);
}

void StandinRealtime::flush()
{
    flushQueued_ = false;
    const std::vector<Change> changes = std::exchange(pending_, {});
    for (const Change &change : changes)
        if (stillStored(change))
            deliver(change);
}

bool StandinRealtime::stillStored(const Change &change)
{
    const QString id = idOf(change.operation == QStringLiteral("DELETE") ? change.oldRecord : change.record);
    const auto stored = rows_.get(change.table, id);
    if (change.operation == QStringLiteral("DELETE"))
        return !stored;
    return stored && stored->value(QStringLiteral("updated_at")) == change.record.value(QStringLiteral("updated_at"));
}

void StandinRealtime::deliver(const Change &change)
{
    const QJsonObject &row = change.record.isEmpty() ? change.oldRecord : change.record;
    const QString clinicId = row.value(RowStore::clinicKeyOf(change.table)).toString();
    if (clinicId.isEmpty())
        return;
    const QJsonObject body{{QStringLiteral("table"), change.table},
                           {QStringLiteral("operation"), change.operation},
                           {QStringLiteral("record"), change.record},
                           {QStringLiteral("old_record"), change.oldRecord}};
    const QString committed = isoNow(QDateTime::currentDateTimeUtc());
    // a member's own membership row reaches them even once disabled, so their device learns it now
    const QString ownUserId =
        change.table == QStringLiteral("clinic_members") ? row.value(QStringLiteral("user_id")).toString() : QString();
    std::vector<Connection *> targets;
    for (auto &c : connections_)
        targets.push_back(c.get());
    for (Connection *connection : targets) {
        QStringList topics;
        for (const auto &[topic, channel] : connection->channels)
            topics << topic;
        for (const QString &topic : topics) {
            auto it = connection->channels.find(topic);
            if (it == connection->channels.end())
                continue;
            Channel &channel = it->second;
            QJsonArray ids;
            for (const Listener &l : channel.listeners)
                if (l.table == change.table || l.table == QStringLiteral("*"))
                    ids.append(l.id);
            const bool broadcast = !channel.clinicId.isEmpty();
            if (broadcast ? channel.clinicId != clinicId : ids.isEmpty())
                continue;
            bool closed = false;
            if (!mayReceive(connection, channel, clinicId, &closed, ownUserId))
                continue;
            if (broadcast) {
                send(connection, topic, QStringLiteral("broadcast"),
                     QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                 {QStringLiteral("event"), change.operation},
                                 {QStringLiteral("payload"), body}});
            } else {
                send(connection, topic, QStringLiteral("postgres_changes"),
                     QJsonObject{{QStringLiteral("ids"), ids},
                                 {QStringLiteral("data"),
                                  QJsonObject{{QStringLiteral("schema"), QStringLiteral("public")},
                                              {QStringLiteral("table"), change.table},
                                              {QStringLiteral("commit_timestamp"), committed},
                                              {QStringLiteral("type"), change.operation},
                                              {QStringLiteral("record"), change.record},
                                              {QStringLiteral("old_record"), change.oldRecord},
                                              {QStringLiteral("errors"), QJsonValue()}}}});
            }
        }
    }
}

bool StandinRealtime::mayReceive(Connection *connection, Channel &channel, const QString &clinicId, bool *closed,
                                 const QString &ownUserId)
{
    Response ignored;
    const auto caller = auth_.callerOf(channel.accessToken, &ignored);
    if (!caller || caller->anon) {
        // An expired or ended session hears nothing more; the device has to join again with a fresh token.
        *closed = true;
        closeChannel(connection, channel.topic, QStringLiteral("Token has expired"));
        return false;
    }
    if (!ownUserId.isEmpty() && ownUserId == caller->userId)
        return true;
    return rows_.membership(caller->userId, clinicId).has_value();
}

void StandinRealtime::closeChannel(Connection *connection, const QString &topic, const QString &message)
{
    const auto it = connection->channels.find(topic);
    const QString joined = it == connection->channels.end() ? QString() : it->second.joinRef;
    if (it != connection->channels.end())
        connection->channels.erase(it);
    send(connection, topic, QStringLiteral("system"),
         QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("extension"), QStringLiteral("system")},
                     {QStringLiteral("channel"), topic.mid(kTopicPrefix.size())}});
    send(connection, topic, QStringLiteral("phx_close"), QJsonObject(), joined, joined);
}

void StandinRealtime::send(Connection *connection, const QString &topic, const QString &event,
                           const QJsonValue &payload, const QJsonValue &ref, const QJsonValue &joinRef)
{
    QJsonObject frame{{QStringLiteral("topic"), topic},
                      {QStringLiteral("event"), event},
                      {QStringLiteral("payload"), payload},
                      {QStringLiteral("ref"), ref.isUndefined() ? QJsonValue() : ref}};
    if (!joinRef.isUndefined() && !joinRef.isNull())
        frame.insert(QStringLiteral("join_ref"), joinRef);
    connection->socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void StandinRealtime::reply(Connection *connection, const QString &topic, const QJsonValue &ref, bool ok,
                            const QJsonObject &response, const QJsonValue &joinRef)
{
    send(connection, topic, QStringLiteral("phx_reply"),
         QJsonObject{{QStringLiteral("status"), ok ? QStringLiteral("ok") : QStringLiteral("error")},
                     {QStringLiteral("response"), response}},
         ref, joinRef);
}

} // namespace standin
