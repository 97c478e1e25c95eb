#pragma once

#include "core/json/ordered_json.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

namespace orvik::test {

// A real encrypted database and engine with no reachable backend; the outbox stays as written.
struct StoreWorld {
    std::shared_ptr<db::AppDatabase> db;
    std::shared_ptr<SupabaseClient> client;
    std::unique_ptr<SyncEngine> engine;
    // Called at every fault point of the engine's writes and pushes; a test cuts a write by throwing there.
    std::function<void(SyncFaultPoint)> cut;

    explicit StoreWorld(const QString &file)
    {
        db = SyncWorld::openDatabase(file);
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
        options.faultHook = [this](SyncFaultPoint point) {
            if (cut)
                cut(point);
        };
        engine = std::make_unique<SyncEngine>(db, options);
        ClinicSession::instance().clinicId = QStringLiteral("c1");
        ClinicSession::instance().userId = QStringLiteral("u1");
    }
    ~StoreWorld()
    {
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().userId.reset();
        ClinicSession::instance().isOwner = false;
        SyncEngine::resetProvidersForTests();
    }
    // The queued payloads of one table, oldest first, as compact JSON.
    QStringList payloads(const QString &table, bool dropUpdatedAt = true)
    {
        QStringList out;
        for (const auto &row : run(db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"), {table},
                                              QStringLiteral("id")))) {
            auto p = json::parse(db::OutboxEntry::fromRow(row).payload.value_or(QString()))->toObject();
            if (dropUpdatedAt)
                p.remove(QStringLiteral("updated_at"));
            out << json::Value(p).toJson();
        }
        return out;
    }
};

} // namespace orvik::test
