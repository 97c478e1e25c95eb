#include "app/areas/areas.h"

#include "app/areas/settings/settings_pages.h"
#include "core/files/document_folders.h"
#include "data/services/clinic_data_export.h"
#include "data/services/demo_seed_service.h"
#include "data/services/sample_data_service.h"

namespace orvik {

// The clinic settings, services and fees pages.
AreaModule settingsArea()
{
    AreaModule area(QStringLiteral("settings"));
    area.service<ClinicDataExport>(
        [] { return std::make_shared<ClinicDataExport>(*sl().get<DocumentFolders>(), *sl().get<FileOpener>()); });
    area.service<DemoSeedService>([] { return DemoSeedService::fromRegistry(); });
    area.service<SampleDataService>(
        [] { return std::make_shared<SampleDataService>(sl().get<db::AppDatabase>(), sl().get<LedgerRepository>()); });
    area.pages.push_back(registerSettingsPages);
    return area;
}

} // namespace orvik
