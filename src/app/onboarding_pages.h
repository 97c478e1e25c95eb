#pragma once

namespace orvik {

// The factories of the create-or-join clinic page ("CreateClinicPage") and the setup wizard ("SetupWizardPage").
// Call once, before the router is created.
void registerOnboardingPages();

} // namespace orvik
