#pragma once

#include "data/local/session/clinic_session.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/repositories/team_function_call.h"
#include "data/sync/sync_fixture.h"

#include <QJsonDocument>

#include <memory>

namespace orvik::test {

// A real encrypted database and engine with no reachable backend (the outbox stays as written), and
// a session of its own signed in as user u1 of clinic c1.
struct AdminStoreWorld {
    std::shared_ptr<db::AppDatabase> db = SyncWorld::openDatabase(QStringLiteral("admin.db"));
    std::shared_ptr<SupabaseClient> client;
    std::unique_ptr<SyncEngine> engine;
    ClinicSession session;

    AdminStoreWorld()
    {
        SyncEngine::resetProvidersForTests();
        SyncEngine::deviceGateDeniesSync = [] { return true; };
        SupabaseConfig config;
        config.url = QStringLiteral("http://127.0.0.1:9");
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_shared<SupabaseClient>(config);
        SyncEngine::Options options;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        engine = std::make_unique<SyncEngine>(db, options);
        session.clinicId = QStringLiteral("c1");
        session.userId = QStringLiteral("u1");
        ClinicSession::instance().clinicId = QStringLiteral("c1");
        ClinicSession::instance().userId = QStringLiteral("u1");
    }
    ~AdminStoreWorld()
    {
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().userId.reset();
        SyncEngine::resetProvidersForTests();
    }
    // Queued payloads of one table, oldest first, without updated_at.
    QStringList payloads(const QString &table)
    {
        QStringList out;
        for (const auto &row : run(db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"), {table},
                                              QStringLiteral("id")))) {
            auto p = json::parse(db::OutboxEntry::fromRow(row).payload.value_or(QString()))->toObject();
            p.remove(QStringLiteral("updated_at"));
            out << json::Value(p).toJson();
        }
        return out;
    }
};

// Server functions that record every call and answer what the test set (or refuse with a code).
struct FakeTeamBackend {
    struct Call {
        QString name;
        QString body;
    };
    QList<Call> calls;
    QJsonValue answer = QJsonObject();
    QString refusal;               // non-empty: the call fails with {"error": refusal}
    std::function<QCoro::Task<>()> during; // awaited while the call is in flight (a pull landing in between)
    int syncs = 0;
    bool syncFails = false;

    TeamFunction function()
    {
        return [this](QString name, QByteArray body, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
            calls << Call{name, QString::fromUtf8(body)};
            if (during) {
                auto landing = during();
                co_await std::move(landing);
            }
            if (!refusal.isEmpty())
                throw FunctionException(400, QJsonObject{{"error", refusal}});
            co_return QJsonValue(answer);
        };
    }
    std::function<QCoro::Task<>()> syncNow()
    {
        return [this]() -> QCoro::Task<> {
            ++syncs;
            if (syncFails)
                throw StateError(QStringLiteral("no network"));
            co_return;
        };
    }
};

} // namespace orvik::test
