#pragma once

namespace orvik {

// The presentation of a patient's plan ("PresentPlanPage" at "/patients/:id/present").
void registerPresentPlanPages();

} // namespace orvik
