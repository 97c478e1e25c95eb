#pragma once

#include "core/async/stream.h"
#include "domain/access/capability.h"
#include "domain/access/member_facts.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvik {

// Where the access rules find the signed-in member. Start-up registers one in the service registry
// (sl()) over the clinic session and the device gate; without one nobody is signed in.
struct SignedInMember {
    std::function<MemberFacts()> facts;
    Observable<int> sessionRevision; // the clinic session's revision (shared state)
    Observable<int> gateRevision; // the device gate's revision (shared state)
};

struct CanOptions {
    bool ignoreScope = false;
    std::optional<QString> providerId;
};

// The permission check for the signed-in member. UI thread; nothing is cached, every call reads the
// member as it is now.
class Permissions {
public:
    // The member now: the registered source's facts, else nobody.
    static MemberFacts current();
    static bool can(Capability capability, CanOptions options = {});
    // The same rule over given facts.
    static bool can(const MemberFacts &member, Capability capability, CanOptions options = {});
    // The session's revision: changes whenever anything the rule reads may have changed. A fresh
    // observable that never changes when nothing is registered.
    static Observable<int> revision();
};

// The registered source, or null.
std::shared_ptr<SignedInMember> signedInMemberSource();

} // namespace orvik
