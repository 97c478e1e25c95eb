#include "domain/access/permissions.h"

#include "core/di/service_locator.h"
#include "domain/access/permission_rule.h"

namespace orvik {

std::shared_ptr<SignedInMember> signedInMemberSource()
{
    if (!sl().isRegistered<SignedInMember>())
        return nullptr;
    return sl().get<SignedInMember>();
}

MemberFacts Permissions::current()
{
    const auto source = signedInMemberSource();
    if (!source || !source->facts)
        return {};
    return source->facts();
}

bool Permissions::can(Capability capability, CanOptions options)
{
    return can(current(), capability, std::move(options));
}

bool Permissions::can(const MemberFacts &member, Capability capability, CanOptions options)
{
    // an invited member is judged by the rule; only a disabled one holds nothing
    if (!member.hasRealClinic() || member.memberStatus == MemberStatus::disabled)
        return false;
    const bool scopeAllows = options.ignoreScope || member.scopeAllows(options.providerId);
    return resolvePermission(capability, member.isOwner, member.isProvider, member.overrides, member.role, scopeAllows,
                             member.roleMatrix);
}

Observable<int> Permissions::revision()
{
    if (const auto source = signedInMemberSource())
        return source->sessionRevision;
    return Observable<int>(0);
}

} // namespace orvik
