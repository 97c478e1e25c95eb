#pragma once

#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_fixture.h"
#include "support/test_env.h"

#include <QJsonObject>

#include <memory>
#include <optional>

namespace orvik::test {

// One device of the stand-in: its own database, engine and session, signed in as one demo user of the
// world's clinic. A test's device adds the stores it needs over db, engine and session.
struct StandinDevice {
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<db::AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    ClinicSession session;
    bool holdPushes = false; // its cycles stop before sending, as if offline

    StandinDevice(SyncWorld &w, const QString &user, const QString &file)
    {
        client = user == QStringLiteral("owner") ? w.client : w.clientFor(user);
        db = SyncWorld::openDatabase(file);
        SyncEngine::Options options;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        options.faultHook = [this](SyncFaultPoint point) {
            if (holdPushes && point == SyncFaultPoint::beforeSend)
                throw SyncInterrupted();
        };
        engine = std::make_unique<SyncEngine>(db, options);
        session.clinicId = w.clinicId;
        session.userId = client->auth().currentSession()->user.id;
    }
    ~StandinDevice() { stopEngine(*engine); }
    StandinDevice(const StandinDevice &) = delete;
    StandinDevice &operator=(const StandinDevice &) = delete;

    // One whole cycle: a cycle a write set off may still be running when syncNow returns, so wait it out.
    void sync()
    {
        run(engine->syncNow());
        run(engine->quiesce());
    }
    // Cycles until nothing is left to send.
    bool settle()
    {
        return waitUntil(
            [this] {
                if (engine->isCycleRunning())
                    return false;
                if (engine->status().value().pending == 0)
                    return true;
                run(engine->syncNow());
                return false;
            },
            10000);
    }
    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
};

// The server's row of the table with that id (empty when there is none).
inline QJsonObject serverRow(SyncWorld &w, const QString &table, const QString &id)
{
    for (const auto &v : w.serverRows(table))
        if (v.toObject().value(QStringLiteral("id")).toString() == id)
            return v.toObject();
    return {};
}

} // namespace orvik::test
