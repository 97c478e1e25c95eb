#include "app/areas/areas.h"

#include "core/prefs/preferences_store.h"
#include "data/local/database/app_database.h"
#include "data/datasources/local/document_storage.h"
#include "data/datasources/local/radiograph_renderer.h"
#include "data/datasources/local/radiograph_storage.h"
#include "data/datasources/local/hot_folder/hot_folder_discovery.h"
#include "data/datasources/local/hot_folder/hot_folder_watcher.h"
#include "data/datasources/local/twain/sensor_capture_service.h"
#include "data/datasources/local/twain/twain_bridge.h"
#include "data/datasources/local/twain/twain_worker_client.h"
#include "data/datasources/local/usb/usb_device_probe.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/local/prefs/radiology_prefs.h"
#include "data/repositories/offline_radiograph_mount_repository.h"
#include "data/repositories/offline_radiograph_repository.h"
#include "data/repositories/sensor_repository_impl.h"
#include "data/sync/sync_engine.h"

namespace orvik {

// Radiographs, mounts, capture and the radiology set-up.
AreaModule imagingArea()
{
    AreaModule area(QStringLiteral("imaging"));
    area.service<RadiologyPrefs>([] { return std::make_shared<RadiologyPrefs>(sl().get<PreferencesStore>()); });
    area.store<RadiographRepository>("RadiographRepository", 14, {QStringLiteral("radiographs")}, [] {
        return OfflineRadiographRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<RadiographMountRepository>("RadiographMountRepository", 15, {QStringLiteral("radiograph_mounts")}, [] {
        return OfflineRadiographMountRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.service<RadiographStorage>([] { return std::make_shared<RadiographStorage>(); });
    area.service<DocumentStorage>([] { return std::make_shared<DocumentStorage>(); });
    area.service<TwainBridge>([] { return std::make_shared<TwainBridge>(); });
    area.service<TwainWorkerClient>([] { return std::make_shared<TwainWorkerClient>(); });
    area.service<SensorCaptureService>(
        [] { return std::make_shared<SensorCaptureService>(sl().get<TwainBridge>(), sl().get<TwainWorkerClient>()); });
    area.service<SensorRepository>([] { return std::make_shared<SensorRepositoryImpl>(*sl().get<TwainBridge>()); });
    area.service<HotFolderDiscovery>([] { return std::make_shared<HotFolderDiscovery>(); });
    // The radiology page's watcher; the setup wizard gets a separate one per request, so its test watch
    // never disturbs the page's.
    area.service<HotFolderWatcher>([] { return std::make_shared<HotFolderWatcher>(); });
    area.setup([](ServiceLocator &registry) {
        registry.registerFactory<HotFolderWatcher>([] { return std::make_shared<HotFolderWatcher>(); },
                                                   QStringLiteral("setupWizard"));
    });
    area.service<UsbDeviceProbe>([] { return std::make_shared<UsbDeviceProbe>(); });
    // One renderer for the whole run, so its caches and decode gate are shared by every screen.
    area.service<RadiographRenderer>([] { return std::make_shared<RadiographRenderer>(sl().get<R2StorageDatasource>()); });
    return area;
}

} // namespace orvik
