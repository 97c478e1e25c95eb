#include "domain/access/access.h"

#include "domain/access/permissions.h"

#include <memory>

namespace orvik {

namespace {

Access::Check scoped(const MemberFacts &member)
{
    return [&member](Capability c) { return Permissions::can(member, c); };
}

Access::Check anyScope(const MemberFacts &member)
{
    return [&member](Capability c) { return Permissions::can(member, c, {.ignoreScope = true}); };
}

} // namespace

bool Access::canSee(const QString &id)
{
    return canSee(Permissions::current(), id);
}

bool Access::canSee(const MemberFacts &member, const QString &id)
{
    const auto surface = SurfaceRegistry::byId(id);
    return surface && allowsSurface(*surface, scoped(member));
}

bool Access::canSeeAnyScope(const QString &id)
{
    return canSeeAnyScope(Permissions::current(), id);
}

bool Access::canSeeAnyScope(const MemberFacts &member, const QString &id)
{
    const auto surface = SurfaceRegistry::byId(id);
    return surface && allowsSurface(*surface, anyScope(member));
}

bool Access::allowsLocation(const QString &location)
{
    return allowsLocation(Permissions::current(), location);
}

bool Access::allowsLocation(const MemberFacts &member, const QString &location)
{
    const auto surface = SurfaceRegistry::match(location);
    if (!surface)
        return member.role != UserRole::lab;
    return allowsSurface(*surface, anyScope(member));
}

bool Access::allowsSurface(const AppSurface &surface, const Check &check)
{
    if (surface.isPublic)
        return true;
    if (surface.capability && !check(*surface.capability))
        return false;
    if (surface.alsoCapability && !check(*surface.alsoCapability))
        return false;
    return true;
}

Stream<int> Access::revision()
{
    return Stream<int>([](Stream<int>::OnData onData, Stream<int>::OnError) {
        const auto source = signedInMemberSource();
        if (!source)
            return Subscription();
        auto count = std::make_shared<int>(0);
        auto bump = [onData, count](const int &) { onData(++*count); };
        auto session = std::make_shared<Subscription>(source->sessionRevision.changes().listen(bump));
        auto gate = std::make_shared<Subscription>(source->gateRevision.changes().listen(bump));
        return Subscription([session, gate] {
            session->cancel();
            gate->cancel();
        });
    });
}

} // namespace orvik
