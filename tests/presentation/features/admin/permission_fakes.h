#pragma once

// A role store held in memory for the permission pages' tests: each write is recorded and can be held until
// a test lets it go, or fail on a chosen call.

#include "core/async/stream.h"
#include "data/datasources/remote/team_admin_call.h"
#include "domain/repositories/clinic_role_repository.h"
#include "presentation/features/admin/team_fakes.h"

#include <QStringList>

#include <exception>
#include <memory>

namespace orvik::test {

class FakeRoleStore final : public ClinicRoleRepository {
public:
    Broadcaster<QList<ClinicRole>> rows;
    QStringList calls;
    bool hold = false;
    TeamGate gate;
    int failAt = 0; // the 1-based write that fails; 0: none
    std::exception_ptr failure = std::make_exception_ptr(MemberAdminException(QStringLiteral("offline")));
    int watches = 0;

    Stream<QList<ClinicRole>> watchRoles() override
    {
        ++watches;
        return rows.stream();
    }
    QCoro::Task<> primeSession() override { co_return; }
    QCoro::Task<> setRolePermission(QString role, QString permission, std::optional<bool> value) override
    {
        calls << role + QLatin1Char('|') + permission + QLatin1Char('|')
                + (value ? (*value ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"));
        const int call = calls.size();
        if (hold) {
            auto waiting = gate.wait();
            co_await std::move(waiting);
        }
        if (call == failAt)
            std::rethrow_exception(failure);
    }
};

inline ClinicRole roleRow(const QString &role, CapabilityFlags permissions, bool deleted = false)
{
    return ClinicRole{QStringLiteral("c1:") + role, role, std::move(permissions), deleted};
}

// Starts a task and keeps its result for a later look, while the test goes on.
template <class T>
struct Started {
    std::optional<T> result;
    QCoro::Task<> driver;
};

template <class T>
std::unique_ptr<Started<T>> startTask(QCoro::Task<T> task)
{
    auto started = std::make_unique<Started<T>>();
    auto body = [](QCoro::Task<T> t, Started<T> *into) -> QCoro::Task<> { into->result.emplace(co_await std::move(t)); };
    started->driver = body(std::move(task), started.get());
    return started;
}

} // namespace orvik::test
