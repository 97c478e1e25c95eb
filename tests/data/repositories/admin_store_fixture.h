#pragma once

#include "data/local/session/clinic_session.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/repositories/team_function_call.h"
#include "data/sync/sync_fixture.h"
#include "store_world.h"

#include <QJsonDocument>

#include <memory>

namespace orvik::test {

// The store world of the administration stores, with a session of its own signed in as user u1 of clinic c1.
struct AdminStoreWorld : StoreWorld {
    ClinicSession session;

    AdminStoreWorld() : StoreWorld(QStringLiteral("admin.db"))
    {
        session.clinicId = QStringLiteral("c1");
        session.userId = QStringLiteral("u1");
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
    QString refusal; // non-empty: the call fails with {"error": refusal}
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
