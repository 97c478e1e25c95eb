#include "app/areas/areas.h"

#include "app/access_wiring.h"
#include "app/areas/shell/ai_pages.h"
#include "app/areas/shell/update_pages.h"
#include "app/clinic_sync.h"
#include "app/injection.h"
#include "app/page_wiring.h"
#include "app/reminder_notification_describer.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/secure_storage.h"
#include "core/update/update_installer.h"
#include "core/update/update_service.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/device/device_gate.h"
#include "data/local/database/app_database.h"
#include "data/local/database/encrypted_database.h"
#include "data/local/lifecycle/local_clinic_wipe.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "data/local/session/clinic_session.h"
#include "data/local/session/remote_session_backend.h"
#include "data/repositories/upload_links.h"
#include "data/sync/pending_upload_targets.h"
#include "data/sync/realtime/realtime_sync_plugin.h"
#include "data/sync/sync_engine.h"
#include "platform/locale/platform_clock.h"
#include "platform/notifications/platform_notification_facility.h"
#include "platform/update/system_update_platform.h"

#include <QCoreApplication>

namespace orvik {

namespace {

// The start of the visit an appointment reminder's alarm names.
QCoro::Task<std::optional<QDateTime>> reminderAlarmVisitStart(NotificationReminder notification)
{
    Reminder reminder;
    reminder.id = notification.id;
    reminder.patientId = notification.patientId;
    reminder.type = ReminderTypeX::fromCode(notification.type);
    reminder.relatedId = notification.relatedId;
    auto looking = reminderVisitStart(reminder);
    co_return co_await std::move(looking);
}

} // namespace

// The frame every area stands on: backend storage, notifications, the region's services, the local
// database, the clinic session and its data owner, the sync engine and the pending-upload retrier.
AreaModule shellArea()
{
    AreaModule area(QStringLiteral("shell"));
    area.service<R2StorageDatasource>([] { return std::make_shared<R2StorageDatasource>(); });
    area.service<NotificationService>([] {
        return std::make_shared<NotificationService>(
            makePlatformNotificationFacility(),
            reminderNotificationDescriber(platformUses24HourClock,
                                          ReminderDescriberLookups{reminderAlarmVisitStart, platformTimeStrings, {}}));
    });
    area.service<EmailReminderService>([] { return std::make_shared<EmailReminderService>(); });
    area.setup(registerRegionSeams);
    // the one local database; it opens (key, file, schema) at its first statement
    area.service<db::AppDatabase>([] {
        return std::make_shared<db::AppDatabase>(db::openEncryptedDatabase({sl().get<SecureStorage>(), {}}));
    });
    area.setup([](ServiceLocator &registry) { registry.registerSingleton<ClinicSession>(ClinicSession::shared()); });
    area.setup(registerAccessSeams);
    area.service<LocalDataOwner>([] {
        return std::make_shared<LocalDataOwner>(sl().get<PreferencesStore>(),
                                                [](QString clinic) -> QCoro::Task<std::optional<QString>> {
                                                    const auto database = sl().get<db::AppDatabase>();
                                                    auto probing = LocalDataWipe::foreignOwner(*database, clinic);
                                                    co_return co_await std::move(probing);
                                                });
    });
    area.service<ClinicSessionBackend>([] { return std::make_shared<RemoteSessionBackend>(); });
    area.setup([](ServiceLocator &) {
        // the engine starts with the clinic's sync; its realtime feed and triggers come as its plug-in
        RealtimeSyncPluginOptions syncPlugin;
        syncPlugin.settleSeat = settleLabSeatRows;
        SyncEngine::pluginFactory = realtimeSyncPluginFactory(syncPlugin);
        // a device the clinic has not let in neither syncs nor writes
        SyncEngine::deviceGateDeniesWrites = [] { return DeviceGate::instance().isDeviceWriteDenied(); };
        SyncEngine::deviceGateDeniesSync = [] { return DeviceGate::instance().isDeviceDenied(); };
    });
    area.service<SyncEngine>([] { return std::make_shared<SyncEngine>(sl().get<db::AppDatabase>()); });
    area.service<SyncEngineHandOver>([]() -> std::shared_ptr<SyncEngineHandOver> { return sl().get<SyncEngine>(); });
    area.service<PendingUploadRetrier>([] {
        auto db = sl().get<db::AppDatabase>();
        auto engine = sl().get<SyncEngine>();
        return makePendingUploadRetrier(
            ClinicSession::instance(), db, engine,
            pendingUploadStores(sl().get<ConsentRepository>(), sl().get<IntakeFormRepository>(),
                                sl().get<FormSubmissionRepository>(), sl().get<PatientDocumentRepository>(),
                                sl().get<RadiographRepository>(), sl().get<PrescriptionRepository>()),
            sl().get<R2StorageDatasource>());
    });
    area.service<UpdateService>([] {
        return std::make_shared<UpdateService>(sl().get<PreferencesStore>(), UpdateSettings::current().manifestUrl);
    });
    area.service<UpdateInstaller>([]() -> std::shared_ptr<UpdateInstaller> {
        return std::make_shared<WindowsExeInstaller>(
            std::make_shared<UpdateDownloader>(), std::make_shared<SystemProcessLauncher>(),
            std::make_shared<QtApplicationExit>(), QCoreApplication::applicationFilePath());
    });
    // "Download manually": the store page or the website's download page (UpdateSettings)
    area.service<WebFallbackInstaller>(
        [] { return std::make_shared<WebFallbackInstaller>(kUpdatePlatform, std::make_shared<DesktopBrowserOpener>()); });
    area.pages.push_back(registerShellPages);
    area.pages.push_back(registerUpdatePages);
    area.pages.push_back(registerAiPages);
    return area;
}

} // namespace orvik
