#pragma once

#include "domain/access/capability.h"
#include "domain/entities/user_role.h"

#include <optional>

namespace orvik {

// Whether a member holds a capability. Pure; the one rule for any member.
// `scopeAllows` is whether the doctor scope admits the patient or provider at hand (the caller's call);
// a role matrix entry replaces the role's built-in default, an absent entry keeps it.
bool resolvePermission(Capability capability, bool isOwner, bool isProvider, const CapabilityFlags &overrides,
                       UserRole role, bool scopeAllows, const std::optional<CapabilityFlags> &roleMatrix = std::nullopt);

} // namespace orvik
