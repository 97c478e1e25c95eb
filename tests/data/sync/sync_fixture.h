#pragma once

#include "core/logging/app_logger.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/remote/standin_fixture.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_engine.h"

#include <QDir>
#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <vector>

namespace orvik::test {

// A loopback relay in front of the stand-in that records each request line and can refuse
// connections, as a network that drops out would.
class RecordingProxy {
public:
    explicit RecordingProxy(const QString &targetUrl) : target_(QUrl(targetUrl).port())
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *in = server_.nextPendingConnection()) {
                if (refusing_) {
                    in->abort();
                    in->deleteLater();
                    continue;
                }
                auto *out = new QTcpSocket(in);
                auto first = std::make_shared<bool>(true);
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(in, &QTcpSocket::readyRead, in, [this, in, out, first, buffer] {
                    const QByteArray data = in->readAll();
                    if (*first) {
                        *first = false;
                        const QByteArray line = data.left(data.indexOf("\r\n"));
                        requests_ << QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(line.lastIndexOf(' '))));
                    }
                    if (out->state() == QAbstractSocket::ConnectedState)
                        out->write(data);
                    else
                        buffer->append(data);
                });
                QObject::connect(out, &QTcpSocket::connected, out, [out, buffer] {
                    out->write(*buffer);
                    buffer->clear();
                });
                // nothing listens behind the relay (the stand-in stopped): the device sees its connection reset
                QObject::connect(out, &QAbstractSocket::errorOccurred, in, [in, out](QAbstractSocket::SocketError) {
                    if (out->state() != QAbstractSocket::ConnectedState)
                        in->abort();
                });
                QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
                QObject::connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
                QObject::connect(in, &QTcpSocket::disconnected, in, [in] { in->deleteLater(); });
                out->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(target_));
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // "GET /rest/v1/patients?select=*&..." with the query decoded.
    QStringList requests() const { return requests_; }
    QStringList requestsTo(const QString &prefix) const { return requests_.filter(prefix); }
    void clear() { requests_.clear(); }
    void setRefusing(bool refusing) { refusing_ = refusing; }
    // Relays new connections to another server from now on (a stand-in started again on another port).
    void setTarget(const QString &targetUrl) { target_ = QUrl(targetUrl).port(); }

private:
    QTcpServer server_;
    int target_;
    QStringList requests_;
    bool refusing_ = false;
};

// A stand-in with the owner signed in through the proxy, a local database and the clinic session.
struct SyncWorld {
    Standin standin;
    RecordingProxy proxy{standin.url()};
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<db::AppDatabase> db;
    QString clinicId;
    QString userId;

    explicit SyncWorld(const QString &dbName = QStringLiteral("sync.db"))
    {
        SyncEngine::resetProvidersForTests();
        SyncClock::resetForTests();
        client = clientFor(QStringLiteral("owner"));
        db = openDatabase(dbName);
        clinicId = run(client->from(QStringLiteral("clinic_members")).select().get())
                       .first()
                       .toObject()
                       .value(QStringLiteral("clinic_id"))
                       .toString();
        userId = client->auth().currentSession()->user.id;
        ClinicSession::instance().clinicId = clinicId;
        ClinicSession::instance().userId = userId;
        ClinicSession::instance().role = UserRole::owner;
    }
    ~SyncWorld()
    {
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().userId.reset();
        ClinicSession::instance().role = UserRole::receptionist;
        SyncEngine::resetProvidersForTests();
        SyncClock::resetForTests();
    }

    std::shared_ptr<SupabaseClient> clientFor(const QString &user)
    {
        SupabaseConfig config;
        config.url = proxy.url();
        config.anonKey = standin.anonKey();
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        auto c = std::make_shared<SupabaseClient>(config);
        run(c->auth().signInWithPassword(user + QStringLiteral("@members.orvik.local"), standin.demoPassword(user)));
        return c;
    }

    static std::shared_ptr<db::AppDatabase> openDatabase(const QString &name)
    {
        return std::make_shared<db::AppDatabase>(
            db::DatabaseExecutor::forFile(QDir(testHome()).filePath(name), std::nullopt));
    }

    std::unique_ptr<SyncEngine> engine(SyncEngine::Options options = {})
    {
        if (!options.client) {
            auto c = client;
            options.client = [c]() -> SupabaseClient & { return *c; };
        }
        return std::make_unique<SyncEngine>(db, std::move(options));
    }

    std::vector<db::OutboxEntry> outbox()
    {
        std::vector<db::OutboxEntry> out;
        for (const auto &row : run(db->select(db::outboxEntriesTable(), {}, {}, QStringLiteral("id"))))
            out.push_back(db::OutboxEntry::fromRow(row));
        return out;
    }

    QJsonArray serverRows(const QString &table)
    {
        return run(client->from(table).select().order(QStringLiteral("id")).limit(100000).get());
    }
};

// Disposes the engine and waits out the cycle it was running: a pull still in flight resumes on the engine's
// frame, so the engine must outlive it.
inline void stopEngine(SyncEngine &engine)
{
    run(engine.dispose());
    waitUntil([&] { return !engine.isCycleRunning(); }, 15000);
}

inline QStringList logLinesWith(const QString &text)
{
    return AppLogger::recentLines().filter(text);
}

// A handler that records what it is given and can refuse chosen ids.
struct RecordingHandler {
    std::vector<QJsonObject> rows;
    QSet<QString> failing;
    std::shared_ptr<SyncTableHandler> make(const QString &table)
    {
        return std::make_shared<FunctionSyncHandler>(table, [this](QJsonObject row) -> QCoro::Task<> {
            if (failing.contains(row.value(QStringLiteral("id")).toString()))
                throw StateError(QStringLiteral("cannot apply"));
            rows.push_back(row);
            co_return;
        });
    }
};

} // namespace orvik::test
