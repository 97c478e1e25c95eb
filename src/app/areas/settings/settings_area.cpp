#include "app/areas/areas.h"

namespace orvik {

// The clinic settings, services and fees pages.
AreaModule settingsArea()
{
    AreaModule area(QStringLiteral("settings"));
    return area;
}

} // namespace orvik
