#include "app/areas/areas.h"

namespace orvik {

// The home dashboard, reports and the practice analytics.
AreaModule analyticsArea()
{
    AreaModule area(QStringLiteral("analytics"));
    return area;
}

} // namespace orvik
