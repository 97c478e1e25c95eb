#include "app/injection.h"

#include "app/access_wiring.h"
#include "app/clinic_sync.h"
#include "app/reminder_notification_describer.h"

#include "core/ai/ai_action_scope.h"
#include "core/async/fire_and_forget.h"
#include "core/update/update_service.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "data/device/device_gate.h"
#include "data/sync/pending_upload_targets.h"
#include "data/repositories/upload_links.h"
#include "core/config/region.h"
#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/clinical_scribe_service.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/datasources/remote/radiograph_ai_service.h"
#include "data/datasources/remote/tamin_claim_service.h"

#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/secure_storage.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/local/lifecycle/local_clinic_wipe.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "data/local/prefs/alert_prefs.h"
#include "data/local/prefs/radiology_prefs.h"
#include "data/local/prefs/schedule_prefs.h"
#include "data/local/session/clinic_session.h"
#include "data/local/session/remote_session_backend.h"
#include "data/repositories/offline_account_deletion_request_repository.h"
#include "data/repositories/offline_audit_repository.h"
#include "data/repositories/offline_clinic_member_repository.h"
#include "data/repositories/offline_clinic_role_repository.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/offline_device_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/sync/realtime/realtime_sync_plugin.h"
#include "data/sync/sync_engine.h"
#include "platform/notifications/platform_notification_facility.h"
#include "data/local/database/app_database.h"
#include "data/local/database/encrypted_database.h"

namespace orvik {

void registerRegionSeams(ServiceLocator &registry)
{
    registry.registerLazySingleton<AiAnalysisDatasource>([] { return std::make_shared<AvalAiDatasource>(); });
    // the build carries only the placeholder generative-language key: both report that AI is not configured
    registry.registerLazySingleton<RadiographAiService>(
        [] { return std::make_shared<RadiographAiService>(placeholderAiKey()); });
    registry.registerLazySingleton<ClinicalScribeService>(
        [] { return std::make_shared<ClinicalScribeService>(placeholderAiKey()); });
    if (RegionConfig::current().hasChannel(QStringLiteral("telegram")))
        registry.registerLazySingleton<CommsSender>([] { return std::make_shared<TelegramCommsSender>(); });
    else
        registry.registerLazySingleton<CommsSender>(
            [] { return std::make_shared<EmailCommsSender>(sl().get<EmailReminderService>()); });
}

// The visit time of an appointment reminder's alarm, as "date, HH:mm" in the language.
QCoro::Task<std::optional<QString>> reminderVisitTimeText(NotificationReminder notification, QString languageCode)
{
    Reminder reminder;
    reminder.id = notification.id;
    reminder.patientId = notification.patientId;
    reminder.type = ReminderTypeX::fromCode(notification.type);
    reminder.relatedId = notification.relatedId;
    auto looking = reminderVisitStart(reminder);
    const std::optional<QDateTime> start = co_await std::move(looking);
    if (!start)
        co_return std::nullopt;
    const bool persian = languageCode == QLatin1String("fa");
    const QDateTime local = start->toLocalTime();
    co_return AppDate::formatFor(local.date(), persian) + QStringLiteral(", ")
        + localDigits(local.time().toString(QStringLiteral("HH:mm")), persian);
}

QCoro::Task<> setupInjection(RegistryOverrides overrides)
{
    resetClinicSyncState();
    auto &registry = sl();
    registry.registerLazySingleton<R2StorageDatasource>([] { return std::make_shared<R2StorageDatasource>(); });
    registry.registerLazySingleton<CreateClinicDatasource>([] { return std::make_shared<CreateClinicDatasource>(); });
    registry.registerLazySingleton<DeviceAdminDatasource>([] {
        return std::make_shared<DeviceAdminDatasource>(syncAfterDeviceWrite, []() -> std::optional<QString> {
            const auto &session = ClinicSession::instance();
            if (!session.hasRealClinic())
                return std::nullopt;
            return session.clinicId;
        });
    });
    registry.registerLazySingleton<NotificationService>([] {
        return std::make_shared<NotificationService>(makePlatformNotificationFacility(),
                                                     reminderNotificationDescriber(reminderVisitTimeText));
    });
    registry.registerLazySingleton<EmailReminderService>([] { return std::make_shared<EmailReminderService>(); });
    registerRegionSeams(registry);
    registry.registerLazySingleton<SchedulePrefs>([] { return std::make_shared<SchedulePrefs>(sl().get<PreferencesStore>()); });
    registry.registerLazySingleton<RadiologyPrefs>([] { return std::make_shared<RadiologyPrefs>(sl().get<PreferencesStore>()); });
    // the one local database; it opens (key, file, schema) at its first statement
    registry.registerLazySingleton<db::AppDatabase>([] {
        return std::make_shared<db::AppDatabase>(db::openEncryptedDatabase({sl().get<SecureStorage>(), {}}));
    });
    registry.registerSingleton<ClinicSession>(ClinicSession::shared());
    registerAccessSeams(registry);
    registry.registerLazySingleton<LocalDataOwner>([] {
        return std::make_shared<LocalDataOwner>(sl().get<PreferencesStore>(),
                                                [](QString clinic) -> QCoro::Task<std::optional<QString>> {
                                                    const auto database = sl().get<db::AppDatabase>();
                                                    auto probing = LocalDataWipe::foreignOwner(*database, clinic);
                                                    co_return co_await std::move(probing);
                                                });
    });
    registry.registerLazySingleton<ClinicSessionBackend>([] { return std::make_shared<RemoteSessionBackend>(); });
    registry.registerLazySingleton<AlertPrefs>([] { return std::make_shared<AlertPrefs>(sl().get<PreferencesStore>()); });
    // the engine starts with the clinic's sync; its realtime feed and triggers come as its plug-in
    RealtimeSyncPluginOptions syncPlugin;
    syncPlugin.settleSeat = settleLabSeatRows;
    SyncEngine::pluginFactory = realtimeSyncPluginFactory(syncPlugin);
    registry.registerLazySingleton<SyncEngine>([] { return std::make_shared<SyncEngine>(sl().get<db::AppDatabase>()); });
    // a device the clinic has not let in neither syncs nor writes
    SyncEngine::deviceGateDeniesWrites = [] { return DeviceGate::instance().isDeviceWriteDenied(); };
    SyncEngine::deviceGateDeniesSync = [] { return DeviceGate::instance().isDeviceDenied(); };
    registry.registerLazySingleton<SyncEngineHandOver>(
        []() -> std::shared_ptr<SyncEngineHandOver> { return sl().get<SyncEngine>(); });
    // a store registers its table with the engine when it is first looked up
    registry.registerLazySingleton<ClinicSettingsRepository>([]() -> std::shared_ptr<ClinicSettingsRepository> {
        return OfflineClinicSettingsRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    registry.registerLazySingleton<ClinicRoleRepository>([]() -> std::shared_ptr<ClinicRoleRepository> {
        return OfflineClinicRoleRepository::create(sl().get<db::AppDatabase>(), ClinicSession::instance(),
                                                   *sl().get<SyncEngine>());
    });
    registry.registerLazySingleton<AuditRepository>([]() -> std::shared_ptr<AuditRepository> {
        return OfflineAuditRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    registry.registerLazySingleton<AccountDeletionRequestRepository>(
        []() -> std::shared_ptr<AccountDeletionRequestRepository> {
            return OfflineAccountDeletionRequestRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
        });
    registry.registerLazySingleton<ProviderRepository>([]() -> std::shared_ptr<ProviderRepository> {
        return OfflineProviderRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    registry.registerLazySingleton<ClinicMemberRepository>([]() -> std::shared_ptr<ClinicMemberRepository> {
        return OfflineClinicMemberRepository::create(sl().get<db::AppDatabase>(), ClinicSession::instance(),
                                                     *sl().get<SyncEngine>());
    });
    // a change of this device's own row asks the backend for a fresh verdict
    registry.registerLazySingleton<DeviceRepository>([]() -> std::shared_ptr<DeviceRepository> {
        return OfflineDeviceRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>(), ClinicSession::instance(), OfflineDeviceRepository::DeviceIdLookup{}, [] {
            fireAndForget(DeviceGate::instance().refresh(), QStringLiteral("DeviceGate"),
                          QStringLiteral("own device row refresh"));
        });
    });
    registry.registerLazySingleton<PendingUploadRetrier>([] {
        auto db = sl().get<db::AppDatabase>();
        auto engine = sl().get<SyncEngine>();
        return makePendingUploadRetrier(ClinicSession::instance(), db, engine, pendingUploadStores(db, engine),
                                        sl().get<R2StorageDatasource>());
    });
    registry.registerLazySingleton<UpdateService>(
        [] { return std::make_shared<UpdateService>(sl().get<PreferencesStore>()); });
    registry.registerLazySingleton<TaminClaimService>([] { return std::make_shared<TaminClaimService>(); });
    registry.registerLazySingleton<AuthIdentityStrategy>(
        [] { return std::make_shared<DaroIdentityStrategy>(sl().get<PreferencesStore>()); });
    registry.registerLazySingleton<AuthRepository>(
        [] { return std::make_shared<SupabaseAuthRepositoryImpl>(sl().get<AuthIdentityStrategy>()); });
    registerAuthUseCases(registry);
    if (overrides) {
        registry.setAllowReassignment(true);
        overrides(registry);
    }
    co_return;
}

} // namespace orvik
