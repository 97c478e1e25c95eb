#pragma once

#include "app/areas/area_module.h"

#include <vector>

namespace orvik {

// The areas of the application, each declared in its own folder.
AreaModule shellArea();
AreaModule administrationArea();
AreaModule signInArea();
AreaModule onboardingArea();
AreaModule patientsArea();
AreaModule chartArea();
AreaModule formsArea();
AreaModule treatmentArea();
AreaModule billingArea();
AreaModule imagingArea();
AreaModule documentsArea();
AreaModule analyticsArea();
AreaModule settingsArea();
AreaModule scheduleArea();

// Every area, in registration order (built once).
const std::vector<AreaModule> &applicationAreas();

// The stores the clinic's sync start touches, by rank: every declared store, or for a lab member only the
// stores synced for lab work.
std::vector<const StoreDeclaration *> syncStartStores(const std::vector<AreaModule> &areas, bool lab);
std::vector<const StoreDeclaration *> syncStartStores(bool lab);

// setupInjection's registrations: each area's services, then its stores.
void registerAreaServices(ServiceLocator &registry);

// The pages of every area that has screens, for the router.
void registerAreaPages();

} // namespace orvik
