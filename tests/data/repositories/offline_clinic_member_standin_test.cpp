#include "data/datasources/remote/team_admin_call.h"
#include "data/repositories/offline_clinic_member_repository.h"
#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
std::optional<ClinicMember> memberOf(OfflineClinicMemberRepository &store, const QString &userId)
{
    for (const auto &m : test::run(store.getMembers()))
        if (m.userId == userId)
            return m;
    return std::nullopt;
}
} // namespace

// The whole road of a team change: the server function, the kicked sync, the pulled row.
TEST(OfflineClinicMemberStandin, RoleChangeComesBackThroughTheSyncAndRefusalsKeepTheirCode)
{
    test::SyncWorld w;
    auto engine = w.engine();
    ClinicSession session;
    session.clinicId = w.clinicId;
    session.userId = w.userId;
    session.role = UserRole::owner;
    OfflineClinicMemberRepository::Options options;
    auto client = w.client;
    options.call = [client](QString name, QByteArray body, AbortSignalPtr abort) -> QCoro::Task<QJsonValue> {
        RequestOptions request;
        request.abort = std::move(abort);
        auto call = client->invoke(std::move(name), std::move(body), request);
        const FunctionResponse response = co_await std::move(call);
        co_return response.data;
    };
    auto store = OfflineClinicMemberRepository::create(w.db, session, *engine, options);
    test::run(engine->syncNow());

    const QString receptionUser = w.clientFor(QStringLiteral("reception"))->auth().currentSession()->user.id;
    const auto reception = memberOf(*store, receptionUser);
    ASSERT_TRUE(reception);
    ASSERT_EQ(reception->role, UserRole::receptionist);
    test::run(store->setRole(reception->id, UserRole::assistant));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto now = memberOf(*store, receptionUser);
            return now && now->role == UserRole::assistant;
        },
        10000));

    const auto me = memberOf(*store, w.userId);
    ASSERT_TRUE(me);
    try {
        test::run(store->setRole(me->id, UserRole::dentist));
        FAIL() << "changing one's own role must be refused";
    } catch (const MemberAdminException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("self_target"));
    }
}
