#pragma once

#include "domain/access/capability.h"
#include "domain/access/role_matrix.h"
#include "presentation/shared/chrome/brand_mark.h"

#include <QString>

#include <optional>

namespace orvik {

class TeamTexts;

// The value of a permission control; stored as an override: inherit absent, allow true, block false.
enum class PermissionChoice { inherit, allow, block };

PermissionChoice permissionChoiceOf(std::optional<bool> override);
std::optional<bool> permissionOverrideOf(PermissionChoice choice);

QString capabilityLabel(const TeamTexts &texts, Capability capability);
QString capabilityDescription(const TeamTexts &texts, Capability capability);
QString permissionGroupLabel(const TeamTexts &texts, PermissionGroup group);
// "Allowed" or "Not allowed".
QString permissionAllowedLabel(const TeamTexts &texts, bool allowed);
// Why a locked permission cannot be changed; none without a lock.
std::optional<QString> permissionLockReason(const TeamTexts &texts, std::optional<PermissionLock> lock);
// The word of a choice: "Default", "Allow", "Block".
QString permissionChoiceLabel(const TeamTexts &texts, PermissionChoice choice);

} // namespace orvik
