#include "app/areas/areas.h"

#include <algorithm>

namespace orvik {

const std::vector<AreaModule> &applicationAreas()
{
    // the shell first: the database, the session and the engine every store is built over
    static const std::vector<AreaModule> areas = [] {
        std::vector<AreaModule> all;
        all.push_back(shellArea());
        all.push_back(administrationArea());
        all.push_back(signInArea());
        all.push_back(onboardingArea());
        all.push_back(patientsArea());
        all.push_back(chartArea());
        all.push_back(formsArea());
        all.push_back(treatmentArea());
        all.push_back(billingArea());
        all.push_back(imagingArea());
        all.push_back(documentsArea());
        all.push_back(analyticsArea());
        all.push_back(settingsArea());
        all.push_back(scheduleArea());
        return all;
    }();
    return areas;
}

std::vector<const StoreDeclaration *> syncStartStores(const std::vector<AreaModule> &areas, bool lab)
{
    std::vector<const StoreDeclaration *> stores;
    for (const AreaModule &area : areas)
        for (const StoreDeclaration &store : area.stores)
            if (!lab || store.lab)
                stores.push_back(&store);
    std::stable_sort(stores.begin(), stores.end(),
                     [](const StoreDeclaration *a, const StoreDeclaration *b) { return a->touchRank < b->touchRank; });
    return stores;
}

std::vector<const StoreDeclaration *> syncStartStores(bool lab)
{
    return syncStartStores(applicationAreas(), lab);
}

void registerAreaServices(ServiceLocator &registry)
{
    for (const AreaModule &area : applicationAreas()) {
        for (const auto &step : area.services)
            step(registry);
        for (const StoreDeclaration &store : area.stores)
            store.registerIn(registry);
    }
}

void registerAreaPages()
{
    for (const AreaModule &area : applicationAreas())
        for (const auto &registerPages : area.pages)
            registerPages();
}

} // namespace orvik
