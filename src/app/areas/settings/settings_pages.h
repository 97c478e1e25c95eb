#pragma once

namespace orvik {

// The clinic administration shell ("AdminShellPage") with its Team and Settings tabs.
void registerSettingsPages();

} // namespace orvik
