#pragma once

#include "domain/access/capability.h"
#include "domain/entities/member_status.h"
#include "domain/entities/user_role.h"

#include <QList>

#include <optional>

namespace orvik {

enum class PermissionOverride { grant, deny };

// Why a cell or row cannot be changed on the administration screens.
enum class PermissionLock { ownership, labSeat, ownerFlag, inactive };

// One cell of a role's column in the clinic's role matrix.
struct RolePermissionCell {
    Capability capability;
    UserRole role;
    bool appDefault = false; // the built-in default (false for an owner-only capability)
    std::optional<bool> matrixValue; // the clinic's own value, when it set one
    std::optional<PermissionLock> lock;

    bool value() const { return matrixValue.value_or(appDefault); }
    bool customised() const { return matrixValue.has_value(); }
};

RolePermissionCell rolePermissionCell(Capability capability, const std::optional<CapabilityFlags> &roleMatrix,
                                      UserRole role);
// Every capability's cell in display order.
QList<RolePermissionCell> rolePermissionCells(const std::optional<CapabilityFlags> &roleMatrix, UserRole role);

// A copy of the matrix (empty when none) with the capability's entry set, or removed when the value is none.
CapabilityFlags matrixWithCell(const std::optional<CapabilityFlags> &roleMatrix, Capability capability,
                               std::optional<bool> value);

// The member whose own rights an edit of the role matrix could affect.
struct PermissionHolder {
    UserRole role = UserRole::receptionist;
    bool isOwner = false;
    bool isProvider = false;
    CapabilityFlags overrides;

    // The rule with the doctor scope taken as allowing.
    bool holds(Capability capability, const std::optional<CapabilityFlags> &roleMatrix) const;
};

// Would setting this cell of `role` to `value` (none: back to the default) take the capability from the holder.
bool roleCellTakesFrom(const PermissionHolder &holder, Capability capability,
                       const std::optional<CapabilityFlags> &roleMatrix, UserRole role, std::optional<bool> value);
// What resetting `role` to the built-in defaults would take from the holder, in display order.
QList<Capability> roleResetTakesFrom(const PermissionHolder &holder, const std::optional<CapabilityFlags> &roleMatrix,
                                     UserRole role);

// One row of a member's permission screen.
struct MemberPermissionRow {
    Capability capability;
    bool effective = false; // held now (the doctor scope taken as allowing)
    bool roleValue = false; // what the member's role gives
    bool roleCustomised = false; // the role's cell was changed by the clinic
    std::optional<PermissionOverride> override;
    std::optional<PermissionLock> lock;
    bool providerNeeded = false; // the role gives it but the member is no provider: no effect
    bool doctorScoped = false; // narrowed to the assistant's doctors' patients
    bool ownerGranted = false; // the owner flag grants it
};

// `scopedAssistant`: the member is an assistant with assigned doctors.
MemberPermissionRow memberPermissionRow(Capability capability, bool isOwner, bool isProvider, bool scopedAssistant,
                                        const CapabilityFlags &overrides, UserRole role,
                                        const std::optional<CapabilityFlags> &roleMatrix, MemberStatus memberStatus);
// One row per capability in display order.
QList<MemberPermissionRow> memberPermissionRows(bool isOwner, bool isProvider, bool scopedAssistant,
                                                const CapabilityFlags &overrides, UserRole role,
                                                const std::optional<CapabilityFlags> &roleMatrix,
                                                MemberStatus memberStatus);

} // namespace orvik
