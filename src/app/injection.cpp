#include "app/injection.h"

#include "app/areas/areas.h"
#include "app/clinic_sync.h"
#include "core/ai/ai_action_scope.h"
#include "core/config/region.h"
#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/clinical_scribe_service.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/datasources/remote/radiograph_ai_service.h"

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

QCoro::Task<> setupInjection(RegistryOverrides overrides)
{
    resetClinicSyncState();
    auto &registry = sl();
    // each area's services and stores, from its own module under app/areas/
    registerAreaServices(registry);
    if (overrides) {
        registry.setAllowReassignment(true);
        overrides(registry);
    }
    co_return;
}

} // namespace orvik
