#pragma once

#include "core/di/service_locator.h"

#include <functional>

#include <qcorotask.h>

namespace orvik {

using RegistryOverrides = std::function<void(ServiceLocator &)>;

// Fills the registry with every service, store and client, in registration order; overrides run
// last with re-registration allowed.
QCoro::Task<> setupInjection(RegistryOverrides overrides = {});

// The services whose implementation depends on the region the build serves.
void registerRegionSeams(ServiceLocator &registry);

} // namespace orvik
