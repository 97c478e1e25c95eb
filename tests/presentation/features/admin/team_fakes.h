#pragma once

// A member store and a provider store of a clinic held in memory, for the team tab's tests: every
// administration call is recorded; reads of the open invitations and member actions can be held until a
// test lets them go.

#include "core/async/stream.h"
#include "data/datasources/remote/team_admin_call.h"
#include "domain/repositories/clinic_member_repository.h"
#include "domain/repositories/provider_repository.h"

#include <QStringList>

#include <exception>
#include <memory>

namespace orvik::test {

class TeamGate {
public:
    QCoro::Task<> wait()
    {
        ++waiting_;
        auto waiting = firstValue(open_.stream());
        co_await std::move(waiting);
    }
    void release()
    {
        waiting_ = 0;
        open_.add(1);
    }
    int waiting() const { return waiting_; }

private:
    Broadcaster<int> open_;
    int waiting_ = 0;
};

class FakeTeamStore final : public ClinicMemberRepository {
public:
    Broadcaster<QList<ClinicMember>> roster;
    Broadcaster<QMap<QString, QDateTime>> seen;
    QList<PendingInvitation> pending;
    std::exception_ptr pendingFailure;
    bool holdPending = false;
    TeamGate pendingGate;
    int pendingReads = 0;
    std::exception_ptr actionFailure;
    bool holdActions = false;
    TeamGate actionGate;
    QString code = QStringLiteral("K7Q2M9XA");
    QString tempPassword = QStringLiteral("  tmp-4821  ");
    QStringList calls;

    QCoro::Task<QList<ClinicMember>> getMembers() override { co_return {}; }
    Stream<QList<ClinicMember>> watchMembers() override { return roster.stream(); }
    QCoro::Task<QList<MemberDoctorLink>> getLinks() override { co_return {}; }
    Stream<QMap<QString, QDateTime>> watchLastSeenByUser() override { return seen.stream(); }

    QCoro::Task<QList<PendingInvitation>> listPendingInvitations() override
    {
        ++pendingReads;
        if (holdPending) {
            auto waiting = pendingGate.wait();
            co_await std::move(waiting);
        }
        if (pendingFailure)
            std::rethrow_exception(pendingFailure);
        co_return QList<PendingInvitation>(pending); // a copy: co_return moves from what it is given
    }
    QCoro::Task<QString> createInvitation(UserRole role, std::optional<QString> displayName,
                                          std::optional<QString> contactPhone, bool isProvider,
                                          std::optional<QString> providerId,
                                          std::optional<QString> doctorMemberId) override
    {
        calls << QStringLiteral("create|%1|%2|%3|%4|%5|%6")
                     .arg(userRoleName(role), displayName.value_or(QStringLiteral("-")),
                          contactPhone.value_or(QStringLiteral("-")), isProvider ? QStringLiteral("provider") : QStringLiteral("-"),
                          providerId.value_or(QStringLiteral("-")), doctorMemberId.value_or(QStringLiteral("-")));
        auto acting = act();
        co_await std::move(acting);
        co_return QString(code);
    }
    int capabilityFailAt = 0; // the 1-based capability write that fails with actionFailure; 0: every one
    int capabilityWrites = 0;
    QCoro::Task<> setCapability(QString id, QString capability, std::optional<bool> value) override
    {
        calls << QStringLiteral("capability|") + id + QLatin1Char('|') + capability + QLatin1Char('|')
                + (value ? (*value ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null"));
        const int write = ++capabilityWrites;
        if (holdActions) {
            auto waiting = actionGate.wait();
            co_await std::move(waiting);
        }
        if (actionFailure && (capabilityFailAt == 0 || capabilityFailAt == write))
            std::rethrow_exception(actionFailure);
    }
    QCoro::Task<> disableMember(QString id) override { return record(QStringLiteral("disable|") + id); }
    QCoro::Task<> activateMember(QString id) override { return record(QStringLiteral("activate|") + id); }
    QCoro::Task<> transferOwnership(QString id, QString password) override
    {
        return record(QStringLiteral("transfer|") + id + QLatin1Char('|') + password);
    }
    QCoro::Task<QString> resetMemberPassword(QString id) override
    {
        calls << QStringLiteral("reset|") + id;
        auto acting = act();
        co_await std::move(acting);
        co_return QString(tempPassword);
    }
    QCoro::Task<> setAssistantLinks(QString id, QStringList ids) override
    {
        return record(QStringLiteral("links|") + id + QLatin1Char('|') + ids.join(QLatin1Char(',')));
    }
    QCoro::Task<> linkProvider(QString id, std::optional<QString> providerId) override
    {
        return record(QStringLiteral("link|") + id + QLatin1Char('|') + providerId.value_or(QStringLiteral("-")));
    }
    QCoro::Task<> setRole(QString id, UserRole role) override
    {
        return record(QStringLiteral("role|") + id + QLatin1Char('|') + userRoleName(role));
    }
    QCoro::Task<> setProvider(QString id, bool on) override
    {
        return record(QStringLiteral("provider|") + id + QLatin1Char('|') + (on ? QStringLiteral("true") : QStringLiteral("false")));
    }
    QCoro::Task<> revokeInvitation(QString id) override { return record(QStringLiteral("revoke|") + id); }

private:
    QCoro::Task<> act()
    {
        if (holdActions) {
            auto waiting = actionGate.wait();
            co_await std::move(waiting);
        }
        if (actionFailure)
            std::rethrow_exception(actionFailure);
    }
    QCoro::Task<> record(QString call)
    {
        calls << call;
        auto acting = act();
        co_await std::move(acting);
    }
};

class TeamProviders final : public ProviderRepository {
public:
    QList<Provider> providers;
    bool fail = false;
    QCoro::Task<QList<Provider>> getProviders(bool) override
    {
        if (fail)
            throw MemberAdminException(QStringLiteral("offline"));
        co_return QList<Provider>(providers);
    }
    Stream<QList<Provider>> watchProviders() override { return Stream<QList<Provider>>::just(providers); }
    QCoro::Task<> saveProvider(Provider) override { co_return; }
    QCoro::Task<> deleteProvider(QString) override { co_return; }
};

inline ClinicMember teamMember(const QString &id, UserRole role, const QString &name,
                               MemberStatus status = MemberStatus::active)
{
    ClinicMember m;
    m.id = id;
    m.userId = QStringLiteral("u-") + id;
    m.role = role;
    m.status = status;
    if (!name.isEmpty())
        m.displayName = name;
    return m;
}

inline MemberAdminException refusal(const QString &code)
{
    return MemberAdminException(code);
}

} // namespace orvik::test
