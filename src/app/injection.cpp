#include "app/injection.h"

namespace orvik {

void registerRegionSeams(ServiceLocator &registry)
{
    Q_UNUSED(registry);
    // AI datasource, radiograph AI, scribe and the messaging sender arrive with the backend clients.
}

QCoro::Task<> setupInjection(RegistryOverrides overrides)
{
    auto &registry = sl();
    registerRegionSeams(registry);
    if (overrides) {
        registry.setAllowReassignment(true);
        overrides(registry);
    }
    co_return;
}

} // namespace orvik
