#include "app/areas/administration/permissions_pages.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "domain/repositories/clinic_member_repository.h"
#include "domain/repositories/clinic_role_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/app_scope.h"

#include <QPointer>

namespace orvik {

namespace {

template <class T>
std::shared_ptr<T> registered()
{
    return sl().isRegistered<T>() ? sl().get<T>() : nullptr;
}

PermissionHolder sessionViewer()
{
    const ClinicSession &session = ClinicSession::instance();
    return PermissionHolder{session.role, session.isOwner, session.isProvider, session.capabilities};
}

// Back to the screen that opened the page, else the team page.
std::function<void()> backFrom(std::shared_ptr<QPointer<QWidget>> page)
{
    return [page] {
        if (!*page)
            return;
        AppRouter &router = AppScope::of(*page).router();
        if (router.canPop())
            router.pop();
        else
            fireAndForget(router.go(QStringLiteral("/admin/team")), QStringLiteral("Roles"), QStringLiteral("back"));
    };
}

} // namespace

AdminRolesActions adminRolesActions(std::shared_ptr<QPointer<QWidget>> page)
{
    AdminRolesActions actions;
    actions.makeHolder = []() -> std::shared_ptr<AdminRolesCubit> {
        return sl().isRegistered<AdminRolesCubit>() ? sl().get<AdminRolesCubit>() : nullptr;
    };
    actions.viewer = sessionViewer;
    actions.sessionRevision = [] { return Access::revision(); };
    actions.back = backFrom(std::move(page));
    return actions;
}

MemberPermissionsActions memberPermissionsActions(std::shared_ptr<QPointer<QWidget>> page)
{
    MemberPermissionsActions actions;
    actions.makeHolder = [](const QString &memberId) {
        return std::make_shared<MemberPermissionsCubit>(registered<ClinicMemberRepository>(),
                                                        registered<ClinicRoleRepository>(), memberId,
                                                        registered<ProviderRepository>());
    };
    actions.viewerIsOwner = [] { return ClinicSession::instance().isOwner; };
    actions.sessionRevision = [] { return Access::revision(); };
    actions.back = backFrom(page);
    actions.push = [page](const QString &location) {
        if (*page)
            fireAndForget(AppScope::of(*page).router().push(location), QStringLiteral("MemberPermissions"), location);
    };
    return actions;
}

void registerPermissionsPages()
{
    PageRegistry::add(QStringLiteral("AdminRolesPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        auto place = std::make_shared<QPointer<QWidget>>();
        auto *page = new AdminRolesPage(adminRolesActions(place), parent);
        *place = page;
        return page;
    });
    PageRegistry::add(QStringLiteral("MemberPermissionsPage"), [](const PageArguments &arguments,
                                                                  QWidget *parent) -> QWidget * {
        auto place = std::make_shared<QPointer<QWidget>>();
        auto *page = new MemberPermissionsPage(arguments.text(QStringLiteral("memberId")),
                                               memberPermissionsActions(place), parent);
        *place = page;
        return page;
    });
}

} // namespace orvik
