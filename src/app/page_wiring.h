#pragma once

namespace orvik {

// Registers the factories of the pages whose actions live in the application shell (the device gate page
// and the device-not-ready page). Call once, before the router is created.
void registerShellPages();

} // namespace orvik
