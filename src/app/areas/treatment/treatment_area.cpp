#include "app/areas/areas.h"

namespace orvik {

// Treatment plans, materials, prescriptions, lab cases, inventory and the AI consult cases.
AreaModule treatmentArea()
{
    AreaModule area(QStringLiteral("treatment"));
    return area;
}

} // namespace orvik
