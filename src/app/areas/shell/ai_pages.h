#pragma once

namespace orvik {

// Registers the AI hub and the patient picker of the AI tools and the radiology entries. Call once, before the
// router is created.
void registerAiPages();

} // namespace orvik
