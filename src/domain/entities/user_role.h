#pragma once

#include <QList>
#include <QString>

namespace orvik {

// A member's role; stored as the value's name. Declaration order is the order of every role list.
enum class UserRole { owner, manager, dentist, assistant, receptionist, lab };

const QList<UserRole> &allUserRoles();
QString userRoleName(UserRole role);
// Lower-cased only (no trimming): "admin" is a manager, "lab_technician" lab, anything else a
// receptionist. Pass "receptionist" for a missing role.
UserRole userRoleFromString(const QString &text);

} // namespace orvik
