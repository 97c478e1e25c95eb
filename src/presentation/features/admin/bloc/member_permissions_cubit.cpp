#include "presentation/features/admin/bloc/member_permissions_cubit.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

namespace orvik {

std::optional<QList<MemberPermissionRow>> MemberPermissionsState::rows() const
{
    if (!member)
        return std::nullopt;
    const bool narrowedAssistant = member->role == UserRole::assistant && !member->isGeneral();
    return memberPermissionRows(member->isOwner, member->isProvider, narrowedAssistant, member->grantedCapabilities,
                                member->role, roleMatrix, member->status);
}

int MemberPermissionsState::overrideCount() const
{
    int count = 0;
    for (const MemberPermissionRow &row : rows().value_or(QList<MemberPermissionRow>{}))
        if (!row.lock && row.override)
            ++count;
    return count;
}

std::optional<PermissionLock> MemberPermissionsState::sharedLock() const
{
    std::optional<PermissionLock> shared;
    bool any = false;
    for (const MemberPermissionRow &row : rows().value_or(QList<MemberPermissionRow>{})) {
        if (PermissionCatalog::of(row.capability).ownerOnly)
            continue;
        if (!row.lock || (any && row.lock != shared))
            return std::nullopt;
        shared = row.lock;
        any = true;
    }
    return shared;
}

MemberPermissionsCubit::MemberPermissionsCubit(std::shared_ptr<ClinicMemberRepository> members,
                                               std::shared_ptr<ClinicRoleRepository> roles, QString memberId,
                                               std::shared_ptr<ProviderRepository> providers, QObject *parent)
    : QObject(parent), membersStore_(std::move(members)), rolesStore_(std::move(roles)),
      providersStore_(std::move(providers)), memberId_(std::move(memberId))
{
}

MemberPermissionsCubit::~MemberPermissionsCubit()
{
    close();
}

void MemberPermissionsCubit::emitState(MemberPermissionsState next)
{
    if (closed_ || next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

void MemberPermissionsCubit::start()
{
    if (started_ || closed_)
        return;
    started_ = true;
    listen();
    if (!providersStore_)
        return;
    QPointer<MemberPermissionsCubit> self(this);
    providersWatch_ = providersStore_->watchProviders().listen(
        [self](const QList<Provider> &providers) {
            if (!self || self->closed_)
                return;
            MemberPermissionsState next = self->state_;
            next.providerNames.clear();
            for (const Provider &p : providers)
                next.providerNames.insert(p.id, p.displayName());
            self->emitState(std::move(next));
        },
        [](std::exception_ptr) {}); // without names the label falls back to the member's own
}

void MemberPermissionsCubit::listen()
{
    QPointer<MemberPermissionsCubit> self(this);
    if (!membersStore_ || !rolesStore_) {
        onFailure(!membersStore_, std::make_exception_ptr(std::runtime_error("no store registered")));
        return;
    }
    rolesWatch_ = rolesStore_->watchRoles().listen(
        [self](const QList<ClinicRole> &roles) {
            if (!self || self->closed_)
                return;
            self->matrixFailed_ = false;
            self->roles_ = roles;
            self->applyMatrix(self->state_);
        },
        [self](std::exception_ptr error) {
            if (self && !self->closed_)
                self->onFailure(false, error);
        });
    membersWatch_ = membersStore_->watchMembers().listen(
        [self](const QList<ClinicMember> &members) {
            if (!self || self->closed_)
                return;
            self->rosterFailed_ = false;
            MemberPermissionsState next = self->state_;
            next.loading = false;
            next.member.reset();
            for (const ClinicMember &member : members)
                if (member.id == self->memberId_)
                    next.member = member; // the last of several wins
            self->applyMatrix(std::move(next));
        },
        [self](std::exception_ptr error) {
            if (self && !self->closed_)
                self->onFailure(true, error);
        });
}

void MemberPermissionsCubit::onFailure(bool roster, std::exception_ptr error)
{
    (roster ? rosterFailed_ : matrixFailed_) = true;
    AppLogger::warning(QStringLiteral("MemberPermissions"),
                       (roster ? QStringLiteral("the roster") : QStringLiteral("the role matrix"))
                           + QStringLiteral(" could not be read: ") + errorText(error));
    MemberPermissionsState next = state_;
    next.loading = false;
    next.loadFailed = true;
    emitState(std::move(next));
}

void MemberPermissionsCubit::applyMatrix(MemberPermissionsState next)
{
    const bool failed = rosterFailed_ || matrixFailed_;
    if (next.member) {
        CapabilityFlags matrix;
        const QString roleName = userRoleName(next.member->role);
        for (const ClinicRole &role : roles_)
            if (!role.deleted && role.role == roleName)
                matrix = role.permissions;
        next.loadFailed = failed;
        next.roleMatrix = matrix;
    } else {
        next.loadFailed = failed;
        next.roleMatrix.reset();
    }
    emitState(std::move(next));
}

void MemberPermissionsCubit::retry()
{
    if (closed_)
        return;
    membersWatch_.cancel();
    rolesWatch_.cancel();
    rosterFailed_ = false;
    matrixFailed_ = false;
    roles_.clear();
    MemberPermissionsState next = state_;
    next.loading = true;
    next.loadFailed = false;
    emitState(std::move(next));
    listen();
}

QCoro::Task<PermissionWriteOutcome> MemberPermissionsCubit::write(QPointer<MemberPermissionsCubit> self,
                                                                  std::shared_ptr<ClinicMemberRepository> store,
                                                                  QString memberId, Capability capability,
                                                                  std::optional<bool> value)
{
    MemberPermissionsState busy = self->state_;
    busy.busyKey = capabilityName(capability);
    self->emitState(std::move(busy));
    try {
        auto writing = store->setCapability(memberId, capabilityName(capability), value);
        co_await std::move(writing);
    } catch (...) {
        co_return PermissionWriteOutcome{std::current_exception()};
    }
    if (!self || self->closed_ || !self->state_.member)
        co_return PermissionWriteOutcome{};
    // shown before the roster brings the stored row back
    MemberPermissionsState next = self->state_;
    next.member->grantedCapabilities = matrixWithCell(next.member->grantedCapabilities, capability, value);
    self->emitState(std::move(next));
    co_return PermissionWriteOutcome{};
}

QCoro::Task<PermissionWriteOutcome> MemberPermissionsCubit::setOverride(Capability capability,
                                                                       std::optional<bool> value)
{
    if (closed_ || state_.busyKey || !membersStore_)
        co_return PermissionWriteOutcome{PermissionWriteRefused::inFlight()};
    QPointer<MemberPermissionsCubit> self(this);
    auto writing = write(self, membersStore_, memberId_, capability, value); // named: g++ 12 and by-value arguments
    const PermissionWriteOutcome outcome = co_await std::move(writing);
    if (self && !self->closed_) {
        MemberPermissionsState idle = self->state_;
        idle.busyKey.reset();
        self->emitState(std::move(idle));
    }
    co_return outcome;
}

QCoro::Task<PermissionWriteOutcome> MemberPermissionsCubit::clearAll()
{
    if (closed_ || state_.busyKey || !membersStore_)
        co_return PermissionWriteOutcome{PermissionWriteRefused::inFlight()};
    QPointer<MemberPermissionsCubit> self(this);
    const std::shared_ptr<ClinicMemberRepository> store = membersStore_;
    const QString memberId = memberId_;
    QList<Capability> toClear;
    for (const MemberPermissionRow &row : state_.rows().value_or(QList<MemberPermissionRow>{}))
        if (!row.lock && row.override)
            toClear << row.capability;
    PermissionWriteOutcome outcome;
    for (Capability capability : toClear) {
        if (!self || self->closed_)
            co_return PermissionWriteOutcome{PermissionWriteRefused::stopped()};
        auto writing = write(self, store, memberId, capability, std::nullopt);
        outcome = co_await std::move(writing);
        if (!outcome.succeeded())
            break;
    }
    if (self && !self->closed_) {
        MemberPermissionsState idle = self->state_;
        idle.busyKey.reset();
        self->emitState(std::move(idle));
    }
    co_return outcome;
}

void MemberPermissionsCubit::close()
{
    closed_ = true;
    membersWatch_.cancel();
    rolesWatch_.cancel();
    providersWatch_.cancel();
}

} // namespace orvik
