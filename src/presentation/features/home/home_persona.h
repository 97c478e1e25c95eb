#pragma once

#include "domain/entities/user_role.h"

namespace orvik {

// Who the home is for: only lab changes what it shows (the lab bench); the others share one dashboard that
// their rights shape.
enum class HomePersona { owner, clinician, frontDesk, lab };

HomePersona homePersonaFor(bool isOwner, bool isProvider, UserRole role);

} // namespace orvik
