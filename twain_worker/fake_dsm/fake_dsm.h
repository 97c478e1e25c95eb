#pragma once

// A data source manager of our own for tests, set up by the scenario file named in
// ORVIK_FAKE_DSM_SCENARIO. Lines of the scenario:
//   absent                     (in-process build only) no manager is installed
//   log <path>                 append every triplet and its return code to this file
//   opendsm fail | closedsm fail | opends fail (an empty name opens the first source)
//   userselect success | cancel
//   crash getfirst             an access violation inside MSG_GETFIRST
//   generate <n>               n sources "Source 1" .. "Source n", version 1.0, manufacturer "Fake"
//   source <name>|<major>|<minor>|<info>|<manufacturer>   one source; \xHH stands for a byte
// Its record offsets are its own (fake_dsm_layout.h).

#include <cstdint>

namespace fake_dsm {

std::uint16_t entry(void *origin, void *destination, std::uint32_t group, std::uint16_t argumentType,
                    std::uint16_t message, void *data);

// False when the scenario says "absent": the in-process loader then finds no manager.
bool present();

} // namespace fake_dsm
