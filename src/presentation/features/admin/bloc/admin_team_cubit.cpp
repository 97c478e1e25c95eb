#include "presentation/features/admin/bloc/admin_team_cubit.h"

#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "data/datasources/remote/team_admin_call.h"
#include "presentation/features/admin/rules/team_rules.h"

#include <algorithm>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("AdminTeam");

bool sameMember(const ClinicMember &a, const ClinicMember &b)
{
    return a.id == b.id && a.clinicId == b.clinicId && a.userId == b.userId && a.role == b.role
        && a.isOwner == b.isOwner && a.isProvider == b.isProvider && a.providerId == b.providerId
        && a.status == b.status && a.displayName == b.displayName && a.contactPhone == b.contactPhone
        && a.assignedDoctorMemberIds == b.assignedDoctorMemberIds && a.grantedCapabilities == b.grantedCapabilities;
}

bool sameInvite(const PendingInvitation &a, const PendingInvitation &b)
{
    return a.id == b.id && a.role == b.role && a.displayName == b.displayName && a.contactPhone == b.contactPhone
        && a.providerId == b.providerId && a.expiresAt == b.expiresAt;
}

bool sameProvider(const Provider &a, const Provider &b)
{
    return a.id == b.id && a.name == b.name && a.title == b.title && a.colorValue == b.colorValue
        && a.active == b.active;
}

template <class T, class Same>
bool sameList(const QList<T> &a, const QList<T> &b, Same same)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

// Who is in the roster with which status, role and provider flag, whatever the order and the other fields.
QString rosterSignature(const QList<ClinicMember> &list)
{
    QStringList parts;
    for (const ClinicMember &m : list)
        parts << m.id + QLatin1Char(':') + memberStatusName(m.status) + QLatin1Char(':') + userRoleName(m.role)
                     + QLatin1Char(':') + (m.isProvider ? QStringLiteral("true") : QStringLiteral("false"));
    parts.sort();
    return parts.join(QLatin1Char('|'));
}

} // namespace

QString AdminTeamState::labelFor(const ChromeTexts &texts, const ClinicMember &member) const
{
    return memberLabel(texts, member, providerNames);
}

std::optional<ClinicMember> AdminTeamState::memberById(const QString &id) const
{
    for (const ClinicMember &m : members)
        if (m.id == id)
            return m;
    return std::nullopt;
}

QList<ClinicMember> AdminTeamState::dentistChoices() const
{
    return linkableDoctors(members);
}

bool AdminTeamState::operator==(const AdminTeamState &o) const
{
    return loading == o.loading && rosterFailed == o.rosterFailed && pendingFailed == o.pendingFailed
        && sameList(members, o.members, sameMember) && sameList(pending, o.pending, sameInvite)
        && sameList(providers, o.providers, sameProvider) && providerNames == o.providerNames
        && lastSeen == o.lastSeen && busyMembers == o.busyMembers && busyInvites == o.busyInvites;
}

AdminTeamCubit::AdminTeamCubit(std::shared_ptr<ClinicMemberRepository> members,
                               std::shared_ptr<ProviderRepository> providers,
                               const Observable<SyncSnapshot> &syncStatus, Clock &clock, QObject *parent)
    : QObject(parent), membersStore_(std::move(members)), providersStore_(std::move(providers)),
      syncStatus_(syncStatus), clock_(clock)
{
}

AdminTeamCubit::~AdminTeamCubit()
{
    close();
}

void AdminTeamCubit::emitState(AdminTeamState next)
{
    if (closed_ || next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

QCoro::Task<> AdminTeamCubit::start()
{
    if (started_ || closed_)
        co_return;
    started_ = true;
    subscribeRoster();
    QPointer<AdminTeamCubit> self(this);
    if (membersStore_) {
        lastSeenWatch_ = membersStore_->watchLastSeenByUser().listen([self](const QMap<QString, QDateTime> &seen) {
            if (!self || self->closed_)
                return;
            AdminTeamState next = self->state_;
            next.lastSeen = seen;
            self->emitState(std::move(next));
        });
    }
    lastSnapshot_ = syncStatus_.value();
    connection_ = syncStatus_.changes().listen([self](const SyncSnapshot &snapshot) {
        if (self)
            self->onConnection(snapshot);
    });
    auto loading = loadProviders();
    co_await std::move(loading);
    if (!self || self->closed_)
        co_return;
    fireAndForget(self->refreshPending(), kTag, QStringLiteral("first invitations read"));
}

void AdminTeamCubit::subscribeRoster()
{
    roster_.cancel();
    if (!membersStore_)
        return;
    QPointer<AdminTeamCubit> self(this);
    roster_ = membersStore_->watchMembers().listen(
        [self](const QList<ClinicMember> &list) {
            if (self)
                self->onRoster(list);
        },
        [self](std::exception_ptr error) {
            if (self)
                self->onRosterError(error);
        });
}

void AdminTeamCubit::onRoster(const QList<ClinicMember> &list)
{
    if (closed_)
        return;
    rawRoster_ = list;
    const QString signature = rosterSignature(list);
    const bool changed = rosterSignature_ && *rosterSignature_ != signature;
    rosterSignature_ = signature;
    AdminTeamState next = state_;
    next.loading = false;
    next.rosterFailed = false;
    next.members = rosterOrder(list, state_.providerNames);
    emitState(std::move(next));
    if (changed)
        fireAndForget(refreshPending(), kTag, QStringLiteral("invitations after a roster change"));
}

void AdminTeamCubit::onRosterError(std::exception_ptr error)
{
    if (closed_)
        return;
    AppLogger::error(kTag, QStringLiteral("team roster could not be read"), error);
    AdminTeamState next = state_;
    next.loading = false;
    next.rosterFailed = true;
    emitState(std::move(next));
}

void AdminTeamCubit::retryRoster()
{
    if (closed_)
        return;
    AdminTeamState next = state_;
    next.rosterFailed = false;
    next.loading = state_.members.isEmpty();
    emitState(std::move(next));
    subscribeRoster();
}

QCoro::Task<> AdminTeamCubit::loadProviders()
{
    if (!providersStore_)
        co_return;
    QPointer<AdminTeamCubit> self(this);
    const auto store = providersStore_;
    QList<Provider> providers;
    try {
        auto reading = store->getProviders();
        providers = co_await std::move(reading);
    } catch (...) {
        co_return; // the names read before stay
    }
    if (!self || self->closed_)
        co_return;
    QHash<QString, QString> names;
    for (const Provider &p : providers)
        names.insert(p.id, p.displayName());
    AdminTeamState next = self->state_;
    next.providers = providers;
    next.providerNames = names;
    // nameless members sort by their provider's name
    next.members = rosterOrder(self->rawRoster_, names);
    if (self->rawRoster_.isEmpty())
        next.members = self->state_.members;
    self->emitState(std::move(next));
}

QCoro::Task<> AdminTeamCubit::refreshPending()
{
    if (running_) {
        again_ = true;
        co_return;
    }
    if (!membersStore_ || closed_)
        co_return;
    running_ = true;
    QPointer<AdminTeamCubit> self(this);
    const auto store = membersStore_;
    Clock &clock = clock_;
    do {
        self->again_ = false;
        std::optional<QList<PendingInvitation>> read;
        try {
            auto listing = awaitWithin(store->listPendingInvitations(), kPendingReadLimit, clock);
            read = co_await std::move(listing);
        } catch (...) {
            read.reset();
        }
        if (!self)
            co_return;
        if (self->closed_)
            break;
        AdminTeamState next = self->state_;
        if (read) {
            next.pending = *read;
            next.pendingFailed = false;
        } else {
            next.pendingFailed = true; // a time-out too; the list read before stays
        }
        self->emitState(std::move(next));
    } while (self->again_ && !self->closed_);
    self->running_ = false;
}

void AdminTeamCubit::onConnection(const SyncSnapshot &snapshot)
{
    if (closed_)
        return;
    const std::optional<SyncSnapshot> before = lastSnapshot_;
    lastSnapshot_ = snapshot;
    if (!before)
        return;
    const bool backOnline = before->phase == SyncPhase::offline && snapshot.phase != SyncPhase::offline;
    const bool wentLive = !before->live && snapshot.live;
    if (backOnline || wentLive)
        fireAndForget(refreshPending(), kTag, QStringLiteral("invitations after the connection returned"));
}

QCoro::Task<QString> AdminTeamCubit::createInvitation(InvitationRequest r)
{
    QPointer<AdminTeamCubit> self(this);
    const auto store = membersStore_;
    auto creating = store->createInvitation(r.role, r.displayName, r.contactPhone, r.isProvider, r.providerId,
                                            r.doctorMemberId);
    const QString code = co_await std::move(creating);
    if (self && !self->closed_)
        fireAndForget(self->refreshPending(), kTag, QStringLiteral("invitations after a new one"));
    co_return code;
}

void AdminTeamCubit::markMember(const QString &id, bool busy)
{
    mark(&AdminTeamState::busyMembers, id, busy);
}

void AdminTeamCubit::markInvite(const QString &id, bool busy)
{
    mark(&AdminTeamState::busyInvites, id, busy);
}

void AdminTeamCubit::mark(QSet<QString> AdminTeamState::*marks, const QString &id, bool busy)
{
    AdminTeamState next = state_;
    if (busy)
        (next.*marks).insert(id);
    else
        (next.*marks).remove(id);
    emitState(std::move(next));
}

void AdminTeamCubit::dropInvite(const QString &id)
{

    AdminTeamState next = state_;
    next.pending.removeIf([&id](const PendingInvitation &p) { return p.id == id; });
    emitState(std::move(next));
}

QCoro::Task<> AdminTeamCubit::runMember(QString memberId, std::function<QCoro::Task<>()> action)
{
    QPointer<AdminTeamCubit> self(this);
    markMember(memberId, true);
    std::exception_ptr failure;
    try {
        auto running = action();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->markMember(memberId, false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AdminTeamCubit::disableMember(QString memberId)
{
    auto running = runMember(memberId, [store = membersStore_, memberId] { return store->disableMember(memberId); });
    co_await std::move(running);
}

QCoro::Task<> AdminTeamCubit::activateMember(QString memberId)
{
    auto running = runMember(memberId, [store = membersStore_, memberId] { return store->activateMember(memberId); });
    co_await std::move(running);
}

QCoro::Task<> AdminTeamCubit::setRole(QString memberId, UserRole role)
{
    auto running = runMember(memberId, [store = membersStore_, memberId, role]() mutable {
        return store->setRole(memberId, role);
    });
    co_await std::move(running);
}

QCoro::Task<> AdminTeamCubit::setProvider(QString memberId, bool isProvider)
{
    auto running = runMember(memberId, [store = membersStore_, memberId, isProvider]() mutable {
        return store->setProvider(memberId, isProvider);
    });
    co_await std::move(running);
}

QCoro::Task<> AdminTeamCubit::linkProvider(QString memberId, std::optional<QString> providerId)
{
    auto running = runMember(memberId, [store = membersStore_, memberId, providerId]() mutable {
        return store->linkProvider(memberId, std::move(providerId));
    });
    co_await std::move(running);
}

QCoro::Task<> AdminTeamCubit::setAssistantLinks(QString memberId, QStringList doctorMemberIds)
{
    auto running = runMember(memberId, [store = membersStore_, memberId, doctorMemberIds]() mutable {
        return store->setAssistantLinks(memberId, std::move(doctorMemberIds));
    });
    co_await std::move(running);
}

QCoro::Task<> AdminTeamCubit::transferOwnership(QString memberId, QString password)
{
    auto running = runMember(memberId, [store = membersStore_, memberId, password]() mutable {
        return store->transferOwnership(memberId, std::move(password));
    });
    co_await std::move(running);
}

QCoro::Task<QString> AdminTeamCubit::resetMemberPassword(QString memberId)
{
    auto temp = std::make_shared<QString>();
    auto reset = [](std::shared_ptr<ClinicMemberRepository> store, QString id,
                    std::shared_ptr<QString> out) -> QCoro::Task<> {
        auto asking = store->resetMemberPassword(id);
        *out = co_await std::move(asking);
    };
    auto running = runMember(memberId, [reset, store = membersStore_, memberId, temp] { return reset(store, memberId, temp); });
    co_await std::move(running);
    co_return *temp;
}

QCoro::Task<> AdminTeamCubit::revokeInvitation(QString invitationId)
{
    QPointer<AdminTeamCubit> self(this);
    const auto store = membersStore_;
    markInvite(invitationId, true);
    std::exception_ptr failure;
    try {
        auto revoking = store->revokeInvitation(invitationId);
        co_await std::move(revoking);
    } catch (const MemberAdminException &e) {
        failure = std::current_exception();
        // the backend no longer knows it (used meanwhile): it leaves the list all the same
        if (self && e.code() == QStringLiteral("not_found")) {
            self->dropInvite(invitationId);
            fireAndForget(self->refreshPending(), kTag, QStringLiteral("invitations after a stale revoke"));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        self->dropInvite(invitationId);
        fireAndForget(self->refreshPending(), kTag, QStringLiteral("invitations after a revoke"));
    }
    self->markInvite(invitationId, false);
    if (failure)
        std::rethrow_exception(failure);
}

void AdminTeamCubit::close()
{
    if (closed_)
        return;
    closed_ = true;
    connection_.cancel();
    roster_.cancel();
    lastSeenWatch_.cancel();
}

} // namespace orvik
