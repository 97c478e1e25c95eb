#pragma once

#include "core/async/stream.h"
#include "domain/access/role_matrix.h"
#include "domain/entities/clinic_member.h"
#include "domain/entities/clinic_role.h"
#include "domain/repositories/clinic_member_repository.h"
#include "domain/repositories/clinic_role_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/features/admin/rules/permission_write.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// One member's capabilities as the member permissions page shows them.
struct MemberPermissionsState {
    bool loading = true; // no roster yet
    bool loadFailed = false; // the roster or the role matrix could not be read
    std::optional<ClinicMember> member; // none: not in the local roster
    std::optional<CapabilityFlags> roleMatrix; // the clinic's own values of the member's role
    QHash<QString, QString> providerNames; // schedule provider id to its name, for the member's label
    std::optional<QString> busyKey; // the capability whose write is running

    // One row per capability in display order; none without a member.
    std::optional<QList<MemberPermissionRow>> rows() const;
    // Personal exceptions on rows that can be changed.
    int overrideCount() const;
    // The lock every row but the owner-only ones shares, when they all have the same one.
    std::optional<PermissionLock> sharedLock() const;
    bool operator==(const MemberPermissionsState &other) const = default;
};

// The member permissions page's holder: the member read live from the roster with their role's matrix, one
// personal exception written at a time through the member store; a second write while one runs is refused
// with PermissionWriteRefused::inFlight. UI thread only.
class MemberPermissionsCubit : public QObject {
    Q_OBJECT
public:
    MemberPermissionsCubit(std::shared_ptr<ClinicMemberRepository> members, std::shared_ptr<ClinicRoleRepository> roles,
                           QString memberId, std::shared_ptr<ProviderRepository> providers = nullptr,
                           QObject *parent = nullptr);
    ~MemberPermissionsCubit() override;

    const MemberPermissionsState &state() const { return state_; }
    const QString &memberId() const { return memberId_; }

    // Subscribes to the roster, the roles and the providers; a second call does nothing.
    void start();
    // Subscribes to the roster and the roles again; the providers stay.
    void retry();
    // value: true allow, false block, none back to the role. A null error is success.
    QCoro::Task<PermissionWriteOutcome> setOverride(Capability capability, std::optional<bool> value);
    // Removes every exception that can be changed, one after another; those removed before a failure stay
    // removed.
    QCoro::Task<PermissionWriteOutcome> clearAll();

    void close();
    bool closed() const { return closed_; }

signals:
    void stateChanged();

private:
    void emitState(MemberPermissionsState next);
    void listen();
    void applyMatrix(MemberPermissionsState next);
    void onFailure(bool roster, std::exception_ptr error);
    static QCoro::Task<PermissionWriteOutcome> write(QPointer<MemberPermissionsCubit> self,
                                                     std::shared_ptr<ClinicMemberRepository> store, QString memberId,
                                                     Capability capability, std::optional<bool> value);

    std::shared_ptr<ClinicMemberRepository> membersStore_;
    std::shared_ptr<ClinicRoleRepository> rolesStore_;
    std::shared_ptr<ProviderRepository> providersStore_;
    QString memberId_;
    MemberPermissionsState state_;
    QList<ClinicRole> roles_;
    bool rosterFailed_ = false;
    bool matrixFailed_ = false;
    Subscription membersWatch_;
    Subscription rolesWatch_;
    Subscription providersWatch_;
    bool started_ = false;
    bool closed_ = false;
};

} // namespace orvik
