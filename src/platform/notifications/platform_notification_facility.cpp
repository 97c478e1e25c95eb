#include "platform/notifications/platform_notification_facility.h"

#include "platform/notifications/unavailable_toast_facility.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include "platform/notifications/desktop_notification_facility.h"
#endif

namespace orvik {

std::shared_ptr<LocalNotificationFacility> makePlatformNotificationFacility()
{
#ifdef Q_OS_WIN
    return std::make_shared<UnavailableToastFacility>();
#else
    return std::make_shared<DesktopNotificationFacility>();
#endif
}

} // namespace orvik
