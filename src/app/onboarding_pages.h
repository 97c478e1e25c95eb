#pragma once

#include <qcorotask.h>

namespace orvik {

// The factories of the create-or-join clinic page ("CreateClinicPage") and the setup wizard ("SetupWizardPage").
// Call once, before the router is created.
void registerOnboardingPages();

// After a clinic was created or joined: the engine stopped, then the clinic's sync started again, which
// loads the new membership into the session.
QCoro::Task<> restartClinicSync();

} // namespace orvik
