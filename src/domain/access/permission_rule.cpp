#include "domain/access/permission_rule.h"

namespace orvik {

bool resolvePermission(Capability capability, bool isOwner, bool isProvider, const CapabilityFlags &overrides,
                       UserRole role, bool scopeAllows, const std::optional<CapabilityFlags> &roleMatrix)
{
    // a lab seat is fixed: nothing else counts, not even the owner flag
    if (role == UserRole::lab)
        return roleDefaultHas(UserRole::lab, capability);

    const PermissionSpec &spec = PermissionCatalog::of(capability);
    if (spec.ownerOnly)
        return isOwner;

    const QString name = capabilityName(capability);
    const auto override = overrides.constFind(name);
    const bool hasOverride = !isOwner && override != overrides.constEnd();
    if (hasOverride && !*override)
        return false;

    bool value = roleDefaultHas(role, capability);
    if (roleMatrix) {
        const auto entry = roleMatrix->constFind(name);
        if (entry != roleMatrix->constEnd())
            value = *entry;
    }
    if (isOwner && isOwnerImplied(capability))
        value = true;
    if (value && spec.needsProvider && !isProvider)
        value = false;
    // a personal grant also lifts the provider requirement, but not an assistant's doctor scope
    if (!value && hasOverride && *override)
        value = true;
    if (value && spec.assistantScoped && isScopedRole(role))
        return scopeAllows;
    return value;
}

} // namespace orvik
