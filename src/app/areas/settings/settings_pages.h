#pragma once

namespace orvik {

// The clinic administration shell ("AdminShellPage") with its Team and Settings tabs, and the services
// and fees page ("ServicesFeesPage").
void registerSettingsPages();

} // namespace orvik
