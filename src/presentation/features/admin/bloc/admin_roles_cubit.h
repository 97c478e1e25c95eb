#pragma once

#include "core/async/stream.h"
#include "domain/access/role_matrix.h"
#include "domain/entities/clinic_role.h"
#include "domain/repositories/clinic_role_repository.h"
#include "presentation/features/admin/rules/permission_write.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The clinic's role matrices as the roles page shows them.
struct AdminRolesState {
    bool loading = true; // no list of role rows yet
    bool loadFailed = false;
    // Per role name, the capabilities the clinic set itself; an absent capability follows the role default.
    QMap<QString, CapabilityFlags> matrices;
    UserRole selected = UserRole::dentist; // the role the narrow layout shows
    std::optional<QString> busyKey; // the cell whose write is running

    // The columns of the matrix: manager, dentist, assistant, receptionist.
    static const QList<UserRole> &roles();
    static QString keyFor(UserRole role, Capability capability);
    std::optional<CapabilityFlags> matrixFor(UserRole role) const;
    RolePermissionCell cellFor(UserRole role, Capability capability) const;
    // Cells without a lock that carry the clinic's own value.
    int changedCount(UserRole role) const;
    bool operator==(const AdminRolesState &other) const = default;
};

// The roles page's holder: the role rows read live from the role store, one cell written at a time through
// the store's backend call, a whole role reset by clearing its cells one after another. A second write while
// one runs is refused with PermissionWriteRefused::inFlight, never queued. UI thread only.
class AdminRolesCubit : public QObject {
    Q_OBJECT
public:
    explicit AdminRolesCubit(std::shared_ptr<ClinicRoleRepository> roles, QObject *parent = nullptr);
    ~AdminRolesCubit() override;

    const AdminRolesState &state() const { return state_; }

    // Subscribes to the role rows; a second call does nothing.
    void start();
    void retry();
    void select(UserRole role);
    // A null result is success; otherwise the write's error or inFlight. Never throws.
    QCoro::Task<PermissionWriteOutcome> setCell(UserRole role, Capability capability, std::optional<bool> value);
    // Clears the role's cells one by one; the cells cleared before a failure stay cleared. A null result is
    // success (also with nothing to clear); otherwise the first failure, inFlight or stopped.
    QCoro::Task<PermissionWriteOutcome> resetRole(UserRole role);

    // Nothing is watched or emitted afterwards.
    void close();
    bool closed() const { return closed_; }

signals:
    void stateChanged();

private:
    void emitState(AdminRolesState next);
    void listen();
    static QCoro::Task<PermissionWriteOutcome> writeCell(QPointer<AdminRolesCubit> self,
                                                         std::shared_ptr<ClinicRoleRepository> store, UserRole role,
                                                         Capability capability, std::optional<bool> value);

    std::shared_ptr<ClinicRoleRepository> store_;
    AdminRolesState state_;
    Subscription watching_;
    bool started_ = false;
    bool closed_ = false;
};

} // namespace orvik
