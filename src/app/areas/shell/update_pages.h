#pragma once

namespace orvik {

// Registers the home page, which stands inside the update prompt that offers an available update by itself.
// Call once, before the router is created.
void registerUpdatePages();

} // namespace orvik
