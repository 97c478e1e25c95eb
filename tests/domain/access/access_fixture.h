#pragma once

#include "core/di/service_locator.h"
#include "domain/access/permissions.h"

#include <memory>

namespace orvik::test {

// Stands in for the clinic session and the device gate: tests change `member` and bump the revisions.
struct SignedInFixture {
    std::shared_ptr<MemberFacts> member = std::make_shared<MemberFacts>();
    std::shared_ptr<SignedInMember> source;

    SignedInFixture()
    {
        auto facts = member;
        source = std::make_shared<SignedInMember>(
            SignedInMember{[facts] { return *facts; }, Observable<int>(0), Observable<int>(0)});
        sl().registerSingleton<SignedInMember>(source);
    }
};

inline MemberFacts memberOf(UserRole role, bool isOwner = false, bool isProvider = false)
{
    MemberFacts m;
    m.clinicId = QStringLiteral("clinic-1");
    m.role = role;
    m.isOwner = isOwner;
    m.isProvider = isProvider;
    return m;
}

// An assistant who works for the doctor with provider id "doc-a".
inline MemberFacts linkedAssistant()
{
    MemberFacts m = memberOf(UserRole::assistant);
    m.hasDoctorLinks = true;
    m.assignedDoctorIds = {QStringLiteral("doc-a")};
    return m;
}

} // namespace orvik::test
