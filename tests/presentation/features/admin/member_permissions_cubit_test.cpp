#include "presentation/features/admin/bloc/member_permissions_cubit.h"

#include "presentation/features/admin/permission_fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::roleRow;
using test::teamMember;

namespace {

struct MemberWorld {
    std::shared_ptr<test::FakeTeamStore> members = std::make_shared<test::FakeTeamStore>();
    std::shared_ptr<test::FakeRoleStore> roles = std::make_shared<test::FakeRoleStore>();
    std::shared_ptr<test::TeamProviders> providers = std::make_shared<test::TeamProviders>();
    std::unique_ptr<MemberPermissionsCubit> cubit;

    MemberWorld(const QString &memberId, const QList<ClinicMember> &roster, const QList<ClinicRole> &roleRows)
    {
        Provider p;
        p.id = QStringLiteral("p1");
        p.name = QStringLiteral("Dr. Karimi");
        providers->providers = {p};
        cubit = std::make_unique<MemberPermissionsCubit>(members, roles, memberId, providers);
        cubit->start();
        roles->rows.add(roleRows);
        members->roster.add(roster);
        test::drainEvents();
    }
};

// A receptionist with three exceptions a clear removes and one on an owner-only row that it cannot.
ClinicMember mina()
{
    ClinicMember m = teamMember(QStringLiteral("m3"), UserRole::receptionist, QStringLiteral("Mina"));
    m.grantedCapabilities = {{QStringLiteral("auditRead"), true},
                             {QStringLiteral("reportsAll"), true},
                             {QStringLiteral("schedulingWrite"), false},
                             {QStringLiteral("deviceManage"), true}};
    return m;
}

} // namespace

TEST(MemberPermissionsCubit, TheMemberComesFromTheRosterWithTheLastLiveMatrixOfTheirRole)
{
    ClinicMember older = mina();
    older.displayName = QStringLiteral("Mina (old)");
    MemberWorld w(QStringLiteral("m3"), {older, teamMember(QStringLiteral("m2"), UserRole::dentist, {}), mina()},
                  {roleRow(QStringLiteral("receptionist"), {{QStringLiteral("imagingRead"), false}}),
                   roleRow(QStringLiteral("receptionist"), {{QStringLiteral("labWork"), false}}),
                   roleRow(QStringLiteral("receptionist"), {{QStringLiteral("rxSign"), true}}, true)});
    const MemberPermissionsState &s = w.cubit->state();
    EXPECT_FALSE(s.loading);
    ASSERT_TRUE(s.member);
    EXPECT_EQ(s.member->displayName, QStringLiteral("Mina"));
    EXPECT_EQ(s.roleMatrix, (CapabilityFlags{{QStringLiteral("labWork"), false}}));
    EXPECT_EQ(s.providerNames.value(QStringLiteral("p1")), QStringLiteral("Dr. Karimi"));
    EXPECT_EQ(s.overrideCount(), 3); // the owner-only exception is locked and does not count
    EXPECT_FALSE(s.sharedLock());
}

TEST(MemberPermissionsCubit, EitherStreamFailingShowsTheFailureUntilItsNextList)
{
    MemberWorld w(QStringLiteral("m3"), {mina()}, {});
    w.roles->rows.addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    test::drainEvents();
    EXPECT_TRUE(w.cubit->state().loadFailed);
    w.members->roster.add({mina()});
    test::drainEvents();
    EXPECT_TRUE(w.cubit->state().loadFailed); // the matrix is still unread
    w.roles->rows.add({});
    test::drainEvents();
    EXPECT_FALSE(w.cubit->state().loadFailed);
    w.members->roster.add({});
    test::drainEvents();
    EXPECT_FALSE(w.cubit->state().member);
    w.cubit->retry();
    EXPECT_TRUE(w.cubit->state().loading);
    EXPECT_EQ(w.roles->watches, 2);
}

TEST(MemberPermissionsCubit, WritesLeadToTheirExceptionsCallsAndResults)
{
    const std::exception_ptr offline = std::make_exception_ptr(MemberAdminException(QStringLiteral("offline")));
    struct Row {
        const char *name;
        std::function<QCoro::Task<PermissionWriteOutcome>(MemberPermissionsCubit &)> write;
        int failAt; // -1: none
        QStringList calls;
        QStringList left; // the exceptions afterwards
        bool fails;
    };
    const std::vector<Row> rows{
        {"an allow is kept at once", [](MemberPermissionsCubit &c) { return c.setOverride(Capability::imagingRead, true); },
         -1, {"capability|m3|imagingRead|true"},
         {"auditRead", "deviceManage", "imagingRead", "reportsAll", "schedulingWrite"}, false},
        {"back to the role removes the exception",
         [](MemberPermissionsCubit &c) { return c.setOverride(Capability::auditRead, std::nullopt); }, -1,
         {"capability|m3|auditRead|null"}, {"deviceManage", "reportsAll", "schedulingWrite"}, false},
        {"a refused write keeps the earlier choice",
         [](MemberPermissionsCubit &c) { return c.setOverride(Capability::imagingRead, true); }, 1,
         {"capability|m3|imagingRead|true"}, {"auditRead", "deviceManage", "reportsAll", "schedulingWrite"}, true},
        {"clearing removes every exception but the locked one",
         [](MemberPermissionsCubit &c) { return c.clearAll(); }, -1,
         {"capability|m3|schedulingWrite|null", "capability|m3|auditRead|null", "capability|m3|reportsAll|null"},
         {"deviceManage"}, false},
        {"clearing stops at the second write that fails",
         [](MemberPermissionsCubit &c) { return c.clearAll(); }, 2,
         {"capability|m3|schedulingWrite|null", "capability|m3|auditRead|null"},
         {"auditRead", "deviceManage", "reportsAll"}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MemberWorld w(QStringLiteral("m3"), {mina()}, {});
        if (row.failAt >= 0) {
            w.members->actionFailure = offline;
            w.members->capabilityFailAt = row.failAt;
        }
        const PermissionWriteOutcome outcome = test::run(row.write(*w.cubit));
        EXPECT_EQ(w.members->calls, row.calls);
        EXPECT_EQ(w.cubit->state().member->grantedCapabilities.keys(), row.left);
        EXPECT_FALSE(w.cubit->state().busyKey);
        EXPECT_EQ(outcome.error == offline, row.fails);
        EXPECT_EQ(outcome.succeeded(), !row.fails);
    }
}

TEST(MemberPermissionsCubit, ASecondWriteIsRefusedAndClosingMidClearStopsIt)
{
    MemberWorld w(QStringLiteral("m3"), {mina()}, {});
    w.members->holdActions = true;
    auto clearing = test::startTask(w.cubit->clearAll());
    test::drainEvents();
    EXPECT_EQ(w.cubit->state().busyKey, QStringLiteral("schedulingWrite"));
    EXPECT_EQ(test::run(w.cubit->setOverride(Capability::labWork, false)).error, PermissionWriteRefused::inFlight());
    EXPECT_EQ(test::run(w.cubit->clearAll()).error, PermissionWriteRefused::inFlight());
    w.cubit->close();
    w.members->actionGate.release();
    test::drainEvents();
    ASSERT_TRUE(clearing->result);
    EXPECT_EQ(clearing->result->error, PermissionWriteRefused::stopped());
    EXPECT_EQ(w.members->calls.size(), 1);
}
