#pragma once

namespace orvik {

// Registers the home page's frame: the page (the unavailable page until the home screen exists) inside the
// update prompt that offers an available update by itself. Call once, before the router is created.
void registerUpdatePages();

} // namespace orvik
