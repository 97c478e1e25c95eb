#include "domain/access/role_matrix.h"

#include "domain/access/permission_rule.h"

namespace orvik {

namespace {

std::optional<PermissionLock> roleLock(Capability capability, UserRole role)
{
    if (PermissionCatalog::of(capability).ownerOnly)
        return PermissionLock::ownership;
    if (role == UserRole::lab)
        return PermissionLock::labSeat;
    return std::nullopt;
}

} // namespace

RolePermissionCell rolePermissionCell(Capability capability, const std::optional<CapabilityFlags> &roleMatrix,
                                      UserRole role)
{
    const bool ownerOnly = PermissionCatalog::of(capability).ownerOnly;
    RolePermissionCell cell{capability, role, false, std::nullopt, roleLock(capability, role)};
    cell.appDefault = !ownerOnly && roleDefaultHas(role, capability);
    if (!ownerOnly && roleMatrix) {
        const auto entry = roleMatrix->constFind(capabilityName(capability));
        if (entry != roleMatrix->constEnd())
            cell.matrixValue = *entry;
    }
    return cell;
}

QList<RolePermissionCell> rolePermissionCells(const std::optional<CapabilityFlags> &roleMatrix, UserRole role)
{
    QList<RolePermissionCell> cells;
    for (Capability c : capabilitiesInDisplayOrder())
        cells.append(rolePermissionCell(c, roleMatrix, role));
    return cells;
}

CapabilityFlags matrixWithCell(const std::optional<CapabilityFlags> &roleMatrix, Capability capability,
                               std::optional<bool> value)
{
    CapabilityFlags copy = roleMatrix.value_or(CapabilityFlags{});
    if (value)
        copy.insert(capabilityName(capability), *value);
    else
        copy.remove(capabilityName(capability));
    return copy;
}

bool PermissionHolder::holds(Capability capability, const std::optional<CapabilityFlags> &roleMatrix) const
{
    return resolvePermission(capability, isOwner, isProvider, overrides, role, true, roleMatrix);
}

bool roleCellTakesFrom(const PermissionHolder &holder, Capability capability,
                       const std::optional<CapabilityFlags> &roleMatrix, UserRole role, std::optional<bool> value)
{
    if (role != holder.role || !holder.holds(capability, roleMatrix))
        return false;
    return !holder.holds(capability, matrixWithCell(roleMatrix, capability, value));
}

QList<Capability> roleResetTakesFrom(const PermissionHolder &holder, const std::optional<CapabilityFlags> &roleMatrix,
                                     UserRole role)
{
    QList<Capability> lost;
    if (role != holder.role)
        return lost;
    for (Capability c : capabilitiesInDisplayOrder())
        if (holder.holds(c, roleMatrix) && !holder.holds(c, std::nullopt))
            lost.append(c);
    return lost;
}

MemberPermissionRow memberPermissionRow(Capability capability, bool isOwner, bool isProvider, bool scopedAssistant,
                                        const CapabilityFlags &overrides, UserRole role,
                                        const std::optional<CapabilityFlags> &roleMatrix, MemberStatus memberStatus)
{
    const PermissionSpec &spec = PermissionCatalog::of(capability);
    const RolePermissionCell cell = rolePermissionCell(capability, roleMatrix, role);
    const bool lab = role == UserRole::lab;

    MemberPermissionRow row{capability};
    const auto entry = overrides.constFind(capabilityName(capability));
    if (entry != overrides.constEnd())
        row.override = *entry ? PermissionOverride::grant : PermissionOverride::deny;

    if (lab)
        row.lock = PermissionLock::labSeat;
    else if (spec.ownerOnly)
        row.lock = PermissionLock::ownership;
    else if (isOwner)
        row.lock = PermissionLock::ownerFlag;
    else if (memberStatus != MemberStatus::active)
        row.lock = PermissionLock::inactive;

    row.roleValue = lab ? roleDefaultHas(UserRole::lab, capability) : cell.value();
    row.roleCustomised = cell.customised();
    row.providerNeeded =
        spec.needsProvider && !isProvider && !lab && row.roleValue && row.override != PermissionOverride::deny;
    row.doctorScoped = spec.assistantScoped && scopedAssistant && !lab;
    row.ownerGranted = isOwner && !lab && (spec.ownerOnly || isOwnerImplied(capability));
    // the doctor scope depends on the patient, so the screen shows the right as if the scope allowed
    row.effective = memberStatus == MemberStatus::active
        && resolvePermission(capability, isOwner, isProvider, overrides, role, true, roleMatrix);
    return row;
}

QList<MemberPermissionRow> memberPermissionRows(bool isOwner, bool isProvider, bool scopedAssistant,
                                                const CapabilityFlags &overrides, UserRole role,
                                                const std::optional<CapabilityFlags> &roleMatrix,
                                                MemberStatus memberStatus)
{
    QList<MemberPermissionRow> rows;
    for (Capability c : capabilitiesInDisplayOrder())
        rows.append(
            memberPermissionRow(c, isOwner, isProvider, scopedAssistant, overrides, role, roleMatrix, memberStatus));
    return rows;
}

} // namespace orvik
