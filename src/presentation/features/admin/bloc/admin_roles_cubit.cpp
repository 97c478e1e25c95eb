#include "presentation/features/admin/bloc/admin_roles_cubit.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

namespace orvik {

const QList<UserRole> &AdminRolesState::roles()
{
    static const QList<UserRole> columns{UserRole::manager, UserRole::dentist, UserRole::assistant,
                                         UserRole::receptionist};
    return columns;
}

QString AdminRolesState::keyFor(UserRole role, Capability capability)
{
    return userRoleName(role) + QLatin1Char(':') + capabilityName(capability);
}

std::optional<CapabilityFlags> AdminRolesState::matrixFor(UserRole role) const
{
    const auto found = matrices.constFind(userRoleName(role));
    if (found == matrices.cend())
        return std::nullopt;
    return *found;
}

RolePermissionCell AdminRolesState::cellFor(UserRole role, Capability capability) const
{
    return rolePermissionCell(capability, matrixFor(role), role);
}

int AdminRolesState::changedCount(UserRole role) const
{
    int count = 0;
    for (const RolePermissionCell &cell : rolePermissionCells(matrixFor(role), role))
        if (!cell.lock && cell.customised())
            ++count;
    return count;
}

AdminRolesCubit::AdminRolesCubit(std::shared_ptr<ClinicRoleRepository> roles, QObject *parent)
    : QObject(parent), store_(std::move(roles))
{
}

AdminRolesCubit::~AdminRolesCubit()
{
    watching_.cancel();
}

void AdminRolesCubit::emitState(AdminRolesState next)
{
    if (closed_ || next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

void AdminRolesCubit::start()
{
    if (started_ || closed_)
        return;
    started_ = true;
    listen();
}

void AdminRolesCubit::listen()
{
    if (!store_) {
        AdminRolesState next = state_;
        next.loading = false;
        next.loadFailed = true;
        emitState(std::move(next));
        return;
    }
    QPointer<AdminRolesCubit> self(this);
    watching_ = store_->watchRoles().listen(
        [self](const QList<ClinicRole> &rows) {
            if (!self || self->closed_)
                return;
            AdminRolesState next = self->state_;
            next.loading = false;
            next.loadFailed = false;
            next.matrices.clear();
            for (const ClinicRole &row : rows)
                if (!row.deleted)
                    next.matrices.insert(row.role, row.permissions); // a later row of a role wins
            self->emitState(std::move(next));
        },
        [self](std::exception_ptr error) {
            if (!self || self->closed_)
                return;
            AppLogger::warning(QStringLiteral("Roles"),
                               QStringLiteral("the role matrix could not be read: ") + errorText(error));
            AdminRolesState next = self->state_;
            next.loading = false;
            next.loadFailed = true;
            self->emitState(std::move(next));
        });
}

void AdminRolesCubit::retry()
{
    if (closed_)
        return;
    watching_.cancel();
    AdminRolesState next = state_;
    next.loading = true;
    next.loadFailed = false;
    emitState(std::move(next));
    listen();
}

void AdminRolesCubit::select(UserRole role)
{
    AdminRolesState next = state_;
    next.selected = role;
    emitState(std::move(next));
}

QCoro::Task<PermissionWriteOutcome> AdminRolesCubit::writeCell(QPointer<AdminRolesCubit> self,
                                                           std::shared_ptr<ClinicRoleRepository> store, UserRole role,
                                                           Capability capability, std::optional<bool> value)
{
    AdminRolesState busy = self->state_;
    busy.busyKey = AdminRolesState::keyFor(role, capability);
    self->emitState(std::move(busy));
    try {
        auto writing = store->setRolePermission(userRoleName(role), capabilityName(capability), value);
        co_await std::move(writing);
    } catch (...) {
        co_return PermissionWriteOutcome{std::current_exception()};
    }
    if (!self || self->closed_)
        co_return PermissionWriteOutcome{};
    // shown at once; the stored row comes back through the watch a moment later
    AdminRolesState next = self->state_;
    const CapabilityFlags merged = matrixWithCell(next.matrixFor(role), capability, value);
    if (merged.isEmpty())
        next.matrices.remove(userRoleName(role));
    else
        next.matrices.insert(userRoleName(role), merged);
    self->emitState(std::move(next));
    co_return PermissionWriteOutcome{};
}

QCoro::Task<PermissionWriteOutcome> AdminRolesCubit::setCell(UserRole role, Capability capability,
                                                         std::optional<bool> value)
{
    if (closed_ || state_.busyKey || !store_)
        co_return PermissionWriteOutcome{PermissionWriteRefused::inFlight()};
    QPointer<AdminRolesCubit> self(this);
    auto writing = writeCell(self, store_, role, capability, value); // named: g++ 12 and by-value arguments
    const PermissionWriteOutcome outcome = co_await std::move(writing);
    if (self && !self->closed_) {
        AdminRolesState idle = self->state_;
        idle.busyKey.reset();
        self->emitState(std::move(idle));
    }
    co_return outcome;
}

QCoro::Task<PermissionWriteOutcome> AdminRolesCubit::resetRole(UserRole role)
{
    if (closed_ || state_.busyKey || !store_)
        co_return PermissionWriteOutcome{PermissionWriteRefused::inFlight()};
    QPointer<AdminRolesCubit> self(this);
    const std::shared_ptr<ClinicRoleRepository> store = store_;
    QList<Capability> toClear;
    for (const RolePermissionCell &cell : rolePermissionCells(state_.matrixFor(role), role))
        if (!cell.lock && cell.customised())
            toClear << cell.capability;
    PermissionWriteOutcome outcome;
    for (Capability capability : toClear) {
        if (!self || self->closed_)
            co_return PermissionWriteOutcome{PermissionWriteRefused::stopped()};
        auto writing = writeCell(self, store, role, capability, std::nullopt);
        outcome = co_await std::move(writing);
        if (!outcome.succeeded())
            break;
    }
    if (self && !self->closed_) {
        AdminRolesState idle = self->state_;
        idle.busyKey.reset();
        self->emitState(std::move(idle));
    }
    co_return outcome;
}

void AdminRolesCubit::close()
{
    closed_ = true;
    watching_.cancel();
}

} // namespace orvik
