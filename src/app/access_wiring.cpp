#include "app/access_wiring.h"

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/doctor_scope.h"
#include "domain/access/permissions.h"

namespace orvik {

namespace {

class LocalScopeDatabase final : public ScopeDatabase {
public:
    QCoro::Task<QVariantList> firstColumn(QString sql, QVariantList args) override
    {
        const auto database = sl().get<db::AppDatabase>();
        auto reading = database->query(sql, args);
        const db::ResultSet rs = co_await std::move(reading);
        QVariantList out;
        for (const auto &row : rs.rows)
            out << (row.empty() ? QVariant() : row.front());
        co_return out;
    }
};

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
    registry.registerLazySingleton<ScopeDatabase>([] { return std::make_shared<LocalScopeDatabase>(); });
}

} // namespace orvik
