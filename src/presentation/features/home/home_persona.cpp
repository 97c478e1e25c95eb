#include "presentation/features/home/home_persona.h"

namespace orvik {

HomePersona homePersonaFor(bool isOwner, bool isProvider, UserRole role)
{
    if (role == UserRole::lab)
        return HomePersona::lab;
    if (isOwner || role == UserRole::owner || role == UserRole::manager)
        return HomePersona::owner;
    if (role == UserRole::dentist || isProvider)
        return HomePersona::clinician;
    return HomePersona::frontDesk;
}

} // namespace orvik
