#include "app/access_wiring.h"

#include "data/local/database/app_database.h"
#include "data/local/database/app_scope_database.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/doctor_scope.h"
#include "domain/access/permissions.h"

namespace orvik {

namespace {

MemberFacts factsOf(const ClinicSession &s)
{
    MemberFacts f;
    f.clinicId = s.clinicId;
    f.role = s.role;
    f.isOwner = s.isOwner;
    f.isProvider = s.isProvider;
    f.memberStatus = s.memberStatus;
    f.overrides = s.capabilities;
    f.roleMatrix = s.roleMatrix;
    f.assignedDoctorIds = s.assignedDoctorIds;
    f.hasDoctorLinks = s.hasDoctorLinks;
    return f;
}

} // namespace

void registerAccessSeams(ServiceLocator &registry)
{
    registry.registerLazySingleton<SignedInMember>([] {
        auto member = std::make_shared<SignedInMember>();
        member->facts = [] { return factsOf(ClinicSession::instance()); };
        // copies of an Observable share its state, so the rules hear the session's changes
        member->sessionRevision = ClinicSession::instance().revision();
        return member;
    });
    registry.registerLazySingleton<ScopeDatabase>(
        [] { return std::make_shared<AppScopeDatabase>([] { return sl().get<db::AppDatabase>(); }); });
}

} // namespace orvik
