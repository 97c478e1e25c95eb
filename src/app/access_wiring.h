#pragma once

#include "core/di/service_locator.h"

namespace orvik {

// What the access rules read of the signed-in member and of the database, over the clinic session
// and the local database.
void registerAccessSeams(ServiceLocator &registry);

} // namespace orvik
