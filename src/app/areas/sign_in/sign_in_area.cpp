#include "app/areas/areas.h"

#include "presentation/features/auth/auth_pages.h"
#include "core/prefs/preferences_store.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/device/device_removal.h"

namespace orvik {

namespace {

AuthPageActions authPageActions()
{
    AuthPageActions actions;
    actions.login.deviceRemovedNoticeShown = [] {
        return sl().isRegistered<PreferencesStore>() && DeviceRemovalNotice::shown(*sl().get<PreferencesStore>());
    };
    return actions;
}

} // namespace

// Signing in and out, the e-mail codes and password changes: the identity strategy, the auth
// repository, its use cases and the sign-in pages.
AreaModule signInArea()
{
    AreaModule area(QStringLiteral("sign-in"));
    area.service<AuthIdentityStrategy>(
        [] { return std::make_shared<DaroIdentityStrategy>(sl().get<PreferencesStore>()); });
    area.service<AuthRepository>(
        [] { return std::make_shared<SupabaseAuthRepositoryImpl>(sl().get<AuthIdentityStrategy>()); });
    area.setup(registerAuthUseCases);
    area.pages.push_back([] { registerAuthPages(authPageActions()); });
    return area;
}

} // namespace orvik
