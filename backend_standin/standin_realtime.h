#pragma once

#include "standin_auth.h"
#include "standin_rows.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QObject>
#include <QWebSocket>

#include <map>
#include <memory>
#include <vector>

namespace standin {

// /realtime/v1/websocket in the Phoenix channel framing (JSON objects: topic, event, payload, ref, join_ref).
// Two kinds of channel:
// - "realtime:clinic:<id>", private: joined with an access token of an active member of the clinic; the
//   server broadcasts every insert, update and delete of the clinic's rows as {table, operation, record,
//   old_record}. Clients may not broadcast on it.
// - any other topic: the table-change feed of the tables its postgres_changes config lists (possibly none),
//   limited to the rows of the caller's clinics.
// A change is published only once it is what the store holds, so a write rolled back is never announced.
class StandinRealtime final : public QObject {
public:
    StandinRealtime(QAbstractHttpServer &server, AuthService &auth, RowStore &rows, QByteArray anonKey);
    ~StandinRealtime() override;

    // The upgrade request of the realtime path, which the server must accept without answering.
    static bool isUpgrade(const QHttpServerRequest &request);

private:
    struct Change {
        QString table;
        QString operation;
        QJsonObject record;
        QJsonObject oldRecord;
    };
    struct Listener {
        int id = 0;
        QString table;
    };
    struct Channel {
        QString topic; // as sent, "realtime:..."
        QString joinRef;
        QByteArray accessToken;
        QString userId;
        QString clinicId; // broadcast channel: the clinic
        std::vector<Listener> listeners; // table-change channel
    };
    struct Connection {
        std::unique_ptr<QWebSocket> socket;
        std::map<QString, Channel> channels;
    };

    void accept();
    void listenToRows(bool on);
    void onMessage(Connection *connection, const QString &text);
    void join(Connection *connection, const QString &topic, const QJsonObject &payload, const QJsonValue &ref,
              const QJsonValue &joinRef);
    void updateToken(Connection *connection, const QString &topic, const QJsonObject &payload);
    void queue(const QString &table, const QString &operation, const QJsonObject &record, const QJsonObject &oldRecord);
    void flush();
    bool stillStored(const Change &change);
    void deliver(const Change &change);
    // The channel's token still names an active member of the row's clinic; else the channel is closed.
    // `ownUserId`: the user whose own membership row the change is, who hears it whatever their status.
    bool mayReceive(Connection *connection, Channel &channel, const QString &clinicId, bool *closed,
                    const QString &ownUserId = {});
    void closeChannel(Connection *connection, const QString &topic, const QString &message);
    void send(Connection *connection, const QString &topic, const QString &event, const QJsonValue &payload,
              const QJsonValue &ref = QJsonValue(), const QJsonValue &joinRef = QJsonValue());
    void reply(Connection *connection, const QString &topic, const QJsonValue &ref, bool ok,
               const QJsonObject &response, const QJsonValue &joinRef = QJsonValue());

    QAbstractHttpServer &server_;
    AuthService &auth_;
    RowStore &rows_;
    QByteArray anonKey_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<Change> pending_;
    bool flushQueued_ = false;
    int nextListenerId_ = 1;
};

} // namespace standin
