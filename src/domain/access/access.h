#pragma once

#include "core/async/stream.h"
#include "domain/access/app_surface.h"
#include "domain/access/member_facts.h"

#include <QString>

#include <functional>

namespace orvik {

// Screen access for the signed-in member: menus and buttons ask canSee, the router asks allowsLocation.
// Holds no state; every answer reads the member at the moment of the call (the doctor scope is never
// asked for a location: it narrows writes for some patients, not screens).
class Access {
public:
    using Check = std::function<bool(Capability)>;

    // False for an id that names no surface; the doctor scope counts (no provider given).
    static bool canSee(const QString &id);
    static bool canSee(const MemberFacts &member, const QString &id);
    // Like canSee with the doctor scope ignored: for a surface a scoped assistant may use for some patients.
    static bool canSeeAnyScope(const QString &id);
    static bool canSeeAnyScope(const MemberFacts &member, const QString &id);
    // An unregistered location is refused to lab members only.
    static bool allowsLocation(const QString &location);
    static bool allowsLocation(const MemberFacts &member, const QString &location);
    static bool allowsSurface(const AppSurface &surface, const Check &check);

    // Notifies (with a running count) whenever the session's or the device gate's revision notifies,
    // for as long as the subscription lives.
    static Stream<int> revision();
};

} // namespace orvik
