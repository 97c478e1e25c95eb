#pragma once

#include "domain/access/role_matrix.h"

#include <QString>

#include <optional>

namespace orvik {

class ChromeTexts;
class TeamTexts;

// Upper case for headings; only Latin letters change, so Persian and digits stay as they are.
QString latinUpper(const QString &text);

// What a matrix cell is announced as: role, capability, allowed or not, and whether the clinic changed it.
QString roleCellAccessibleLabel(const TeamTexts &texts, const ChromeTexts &chrome, const RolePermissionCell &cell);

// Choosing the value the cell already holds (both following the default, or the same own value).
bool roleCellChangeIsNoop(const RolePermissionCell &cell, std::optional<bool> value);
// Blocking the day-to-day screens where the role has them now: asked first.
bool roleCellBlocksClinicAccess(const RolePermissionCell &cell, std::optional<bool> value);

} // namespace orvik
