#include "app/areas/areas.h"

namespace orvik {

// The clinical chart: records, notes, dot phrases and periodontal exams.
AreaModule chartArea()
{
    AreaModule area(QStringLiteral("chart"));
    return area;
}

} // namespace orvik
