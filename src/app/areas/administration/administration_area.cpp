#include "app/areas/areas.h"

#include "app/areas/administration/devices_pages.h"
#include "app/areas/administration/permissions_pages.h"
#include "app/areas/administration/providers_audit_pages.h"

#include "app/clinic_sync.h"
#include "core/async/fire_and_forget.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/device/device_gate.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/offline_account_deletion_request_repository.h"
#include "data/repositories/offline_audit_repository.h"
#include "data/repositories/offline_clinic_member_repository.h"
#include "data/repositories/offline_clinic_role_repository.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/offline_device_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/sync/sync_engine.h"
#include "presentation/features/admin/bloc/admin_roles_cubit.h"
#include "presentation/features/admin/bloc/admin_team_cubit.h"

namespace orvik {

namespace {

std::shared_ptr<db::AppDatabase> database()
{
    return sl().get<db::AppDatabase>();
}

SyncEngine &engine()
{
    return *sl().get<SyncEngine>();
}

} // namespace

// The clinic's own administration: settings, roles, team, providers, devices, the audit trail and
// account deletion requests, with the device administration calls.
AreaModule administrationArea()
{
    AreaModule area(QStringLiteral("administration"));
    area.service<DeviceAdminDatasource>([] {
        return std::make_shared<DeviceAdminDatasource>(syncAfterDeviceWrite, []() -> std::optional<QString> {
            const auto &session = ClinicSession::instance();
            if (!session.hasRealClinic())
                return std::nullopt;
            return session.clinicId;
        });
    });

    area.store<ClinicRoleRepository>(
            "ClinicRoleRepository", 3, {QStringLiteral("clinic_roles")},
            [] { return OfflineClinicRoleRepository::create(database(), ClinicSession::instance(), engine()); })
        .afterTouch([] {
            // pushes the current role's permission matrix into the session
            fireAndForget(sl().get<ClinicRoleRepository>()->primeSession(), QStringLiteral("Sync"),
                          QStringLiteral("role matrix priming"));
        });
    area.store<ClinicSettingsRepository>("ClinicSettingsRepository", 24, {QStringLiteral("clinic_settings")},
                                         [] { return OfflineClinicSettingsRepository::create(database(), engine()); })
        .syncedForLab();
    area.store<AuditRepository>("AuditRepository", 25, {QStringLiteral("audit_log")},
                                [] { return OfflineAuditRepository::create(database(), engine()); });
    area.store<AccountDeletionRequestRepository>(
        "AccountDeletionRequestRepository", 35, {QStringLiteral("account_deletion_requests")},
        [] { return OfflineAccountDeletionRequestRepository::create(database(), engine()); });
    area.store<ProviderRepository>("ProviderRepository", 41, {QStringLiteral("providers")},
                                   [] { return OfflineProviderRepository::create(database(), engine()); });
    area.store<ClinicMemberRepository>(
        "ClinicMemberRepository", 43, {QStringLiteral("clinic_members"), QStringLiteral("member_doctor_links")},
        [] { return OfflineClinicMemberRepository::create(database(), ClinicSession::instance(), engine()); });
    // a change of this device's own row asks the backend for a fresh verdict
    area.store<DeviceRepository>("DeviceRepository", 44, {QStringLiteral("devices")}, [] {
        return OfflineDeviceRepository::create(
            database(), engine(), ClinicSession::instance(), OfflineDeviceRepository::DeviceIdLookup{}, [] {
                fireAndForget(DeviceGate::instance().refresh(), QStringLiteral("DeviceGate"),
                              QStringLiteral("own device row refresh"));
            });
    });
    // the team tab asks for a holder of its own every time it is built
    area.setup([](ServiceLocator &registry) {
        registry.registerFactory<AdminTeamCubit>([] {
            return std::make_shared<AdminTeamCubit>(
                sl().isRegistered<ClinicMemberRepository>() ? sl().get<ClinicMemberRepository>() : nullptr,
                sl().isRegistered<ProviderRepository>() ? sl().get<ProviderRepository>() : nullptr,
                SyncEngine::globalStatus());
        });
        // the roles page asks for a holder of its own every time it opens
        registry.registerFactory<AdminRolesCubit>([] {
            return std::make_shared<AdminRolesCubit>(
                sl().isRegistered<ClinicRoleRepository>() ? sl().get<ClinicRoleRepository>() : nullptr);
        });
    });
    area.pages.push_back(registerDevicesPages);
    area.pages.push_back(registerProvidersAuditPages);
    area.pages.push_back(registerPermissionsPages);
    return area;
}

} // namespace orvik
