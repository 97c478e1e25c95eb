#include "app/areas/areas.h"

namespace orvik {

// Patient documents, PDFs and the application services around them.
AreaModule documentsArea()
{
    AreaModule area(QStringLiteral("documents"));
    return area;
}

} // namespace orvik
