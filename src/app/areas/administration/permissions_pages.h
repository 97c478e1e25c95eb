#pragma once

#include "presentation/features/admin/pages/admin_roles_page.h"
#include "presentation/features/admin/pages/member_permissions_page.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvik {

// The roles page's reads and calls: its holder from the registry, the signed-in member from the session, the
// session's revision and the way back from the page, once it is set.
AdminRolesActions adminRolesActions(std::shared_ptr<QPointer<QWidget>> page);

// The member permissions page's: a holder over the roster, role and provider stores for its member.
MemberPermissionsActions memberPermissionsActions(std::shared_ptr<QPointer<QWidget>> page);

void registerPermissionsPages();

} // namespace orvik
