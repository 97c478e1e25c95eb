#include "app/areas/areas.h"

#include "app/onboarding_pages.h"
#include "data/datasources/remote/create_clinic_datasource.h"

namespace orvik {

// A signed-in user without a clinic creates one or joins one with a code.
AreaModule onboardingArea()
{
    AreaModule area(QStringLiteral("onboarding"));
    area.service<CreateClinicDatasource>([] { return std::make_shared<CreateClinicDatasource>(); });
    area.pages.push_back(registerOnboardingPages);
    return area;
}

} // namespace orvik
