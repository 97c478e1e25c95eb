#pragma once

#include "domain/entities/user_role.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace orvik {

// What a member may do. The stored key of a capability is its name exactly as written here.
enum class Capability {
    userManagement,
    transferOwnership,
    accountDelete,
    deviceManage,
    clinicSettingsWrite,
    auditRead,
    reportsAll,
    reportsOwn,
    clinicAccess,
    patientRecordsWrite,
    clinicalChartRead,
    clinicalChartWrite,
    rxSign,
    imagingRead,
    imagingWrite,
    imagingDelete,
    schedulingWrite,
    labWork,
};

// Capability name -> granted (true) or denied (false): a member's overrides or a role's matrix.
// Keys that name no capability are carried but never read.
using CapabilityFlags = QMap<QString, bool>;

// Every capability in declaration order.
const QList<Capability> &allCapabilities();
QString capabilityName(Capability capability);
// Exact names only; anything else is none.
std::optional<Capability> capabilityFromName(const QString &name);

// Display order of the permission groups.
enum class PermissionGroup { money, people, patients, clinical, imaging, scheduling, reports, lab };

struct PermissionSpec {
    Capability capability;
    PermissionGroup group;
    bool ownerOnly = false; // held by the clinic's owner alone, whatever the role says
    bool needsProvider = false; // held only by a member who is a provider
    bool assistantScoped = false; // for an assistant, only within the doctor scope
};

class PermissionCatalog {
public:
    // Every spec in catalogue order (the order used for grouping).
    static const QList<PermissionSpec> &all();
    static const PermissionSpec &of(Capability capability);
    // Only groups that have capabilities; each list in catalogue order.
    static QMap<PermissionGroup, QList<Capability>> byGroup();
};

// Groups in display order with their capabilities in catalogue order; empty groups dropped.
QList<std::pair<PermissionGroup, QList<Capability>>> permissionGroupsInOrder();
// Every capability in display order (the groups above, flattened).
QList<Capability> capabilitiesInDisplayOrder();

// The built-in set of a role (owner-only capabilities are in none).
bool roleDefaultHas(UserRole role, Capability capability);
// What the owner flag grants whatever the role matrix says.
const QList<Capability> &ownerImpliedCapabilities();
bool isOwnerImplied(Capability capability);
// The roles the doctor scope narrows.
bool isScopedRole(UserRole role);

} // namespace orvik
