#pragma once

#include "core/notifications/notification_facility.h"

#include <memory>

namespace orvik {

// The local-notifications facility of the running system: the desktop's notification service where the
// system has one on its session bus; Windows toasts are not available in this build and stay quiet.
std::shared_ptr<LocalNotificationFacility> makePlatformNotificationFacility();

} // namespace orvik
