#include "presentation/features/admin/bloc/admin_roles_cubit.h"

#include "presentation/features/admin/permission_fakes.h"
#include "presentation/features/admin/rules/permission_write.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::roleRow;

namespace {

struct RolesWorld {
    std::shared_ptr<test::FakeRoleStore> store = std::make_shared<test::FakeRoleStore>();
    std::unique_ptr<AdminRolesCubit> cubit = std::make_unique<AdminRolesCubit>(store);

    explicit RolesWorld(const QList<ClinicRole> &rows)
    {
        cubit->start();
        store->rows.add(rows);
        test::drainEvents();
    }
};

// The receptionist's own values: three a reset clears, one owner-only that no reset touches.
const CapabilityFlags kReceptionist{{QStringLiteral("schedulingWrite"), false},
                                    {QStringLiteral("auditRead"), true},
                                    {QStringLiteral("reportsAll"), true},
                                    {QStringLiteral("transferOwnership"), true}};

} // namespace

TEST(AdminRolesCubit, TheMatricesFollowTheLiveRowsAndTheLaterRowOfARoleWins)
{
    RolesWorld w({roleRow(QStringLiteral("dentist"), {{QStringLiteral("rxSign"), false}}),
                  roleRow(QStringLiteral("manager"), {{QStringLiteral("auditRead"), false}}, true),
                  roleRow(QStringLiteral("dentist"), {{QStringLiteral("labWork"), false}}),
                  roleRow(QStringLiteral("receptionist"), kReceptionist), roleRow(QStringLiteral("assistant"), {})});
    const AdminRolesState &s = w.cubit->state();
    EXPECT_FALSE(s.loading);
    EXPECT_EQ(s.matrices.keys(), (QStringList{QStringLiteral("assistant"), QStringLiteral("dentist"),
                                              QStringLiteral("receptionist")}));
    EXPECT_EQ(s.matrices.value(QStringLiteral("dentist")), (CapabilityFlags{{QStringLiteral("labWork"), false}}));
    EXPECT_EQ(s.changedCount(UserRole::manager), 0);
    EXPECT_EQ(s.changedCount(UserRole::dentist), 1);
    // the owner-only value is never a change and its cell keeps the ownership lock
    EXPECT_EQ(s.changedCount(UserRole::receptionist), 3);
    const RolePermissionCell owned = s.cellFor(UserRole::receptionist, Capability::transferOwnership);
    EXPECT_EQ(owned.lock, PermissionLock::ownership);
    EXPECT_FALSE(owned.customised());
    EXPECT_EQ(AdminRolesState::keyFor(UserRole::receptionist, Capability::schedulingWrite),
              QStringLiteral("receptionist:schedulingWrite"));
}

TEST(AdminRolesCubit, ALoadErrorShowsTheFailureAndALaterListTheMatrixAgain)
{
    RolesWorld w({roleRow(QStringLiteral("dentist"), {{QStringLiteral("rxSign"), false}})});
    w.store->rows.addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    test::drainEvents();
    EXPECT_TRUE(w.cubit->state().loadFailed);
    EXPECT_EQ(w.cubit->state().changedCount(UserRole::dentist), 1); // kept what it had
    w.store->rows.add({roleRow(QStringLiteral("dentist"), {})});
    test::drainEvents();
    EXPECT_FALSE(w.cubit->state().loadFailed);
    EXPECT_EQ(w.cubit->state().changedCount(UserRole::dentist), 0);
    w.cubit->retry();
    EXPECT_TRUE(w.cubit->state().loading);
    EXPECT_EQ(w.store->watches, 2);
}

TEST(AdminRolesCubit, WritesLeadToTheirMatricesCallsAndResults)
{
    const std::exception_ptr offline = std::make_exception_ptr(MemberAdminException(QStringLiteral("offline")));
    struct Row {
        const char *name;
        std::function<QCoro::Task<PermissionWriteOutcome>(AdminRolesCubit &)> write;
        int failAt;
        QStringList calls;
        std::optional<CapabilityFlags> receptionist; // none: the role left the matrices
        bool fails;
    };
    const std::vector<Row> rows{
        {"a cell set to block is stored as false",
         [](AdminRolesCubit &c) { return c.setCell(UserRole::receptionist, Capability::imagingRead, false); }, 0,
         {"receptionist|imagingRead|false"},
         [] { CapabilityFlags m = kReceptionist; m.insert(QStringLiteral("imagingRead"), false); return m; }(), false},
        {"a cell back to the default leaves the role's map",
         [](AdminRolesCubit &c) { return c.setCell(UserRole::receptionist, Capability::auditRead, std::nullopt); }, 0,
         {"receptionist|auditRead|null"},
         [] { CapabilityFlags m = kReceptionist; m.remove(QStringLiteral("auditRead")); return m; }(), false},
        {"a failed write changes nothing",
         [](AdminRolesCubit &c) { return c.setCell(UserRole::receptionist, Capability::imagingRead, false); }, 1,
         {"receptionist|imagingRead|false"}, kReceptionist, true},
        {"a reset clears the unlocked values in group order",
         [](AdminRolesCubit &c) { return c.resetRole(UserRole::receptionist); }, 0,
         {"receptionist|schedulingWrite|null", "receptionist|auditRead|null", "receptionist|reportsAll|null"},
         CapabilityFlags{{QStringLiteral("transferOwnership"), true}}, false},
        {"a reset whose second write fails keeps that one and the rest",
         [](AdminRolesCubit &c) { return c.resetRole(UserRole::receptionist); }, 2,
         {"receptionist|schedulingWrite|null", "receptionist|auditRead|null"},
         [] { CapabilityFlags m = kReceptionist; m.remove(QStringLiteral("schedulingWrite")); return m; }(), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RolesWorld w({roleRow(QStringLiteral("receptionist"), kReceptionist)});
        w.store->failAt = row.failAt;
        w.store->failure = offline;
        const std::exception_ptr result = test::run(row.write(*w.cubit)).error;
        EXPECT_EQ(w.store->calls, row.calls);
        EXPECT_EQ(w.cubit->state().matrixFor(UserRole::receptionist), row.receptionist);
        EXPECT_FALSE(w.cubit->state().busyKey);
        EXPECT_EQ(result == offline, row.fails);
        EXPECT_EQ(static_cast<bool>(result), row.fails);
    }
}

TEST(AdminRolesCubit, TheLastOverrideOfARoleTakesTheRoleOutOfTheMatrices)
{
    RolesWorld w({roleRow(QStringLiteral("dentist"), {{QStringLiteral("rxSign"), false}})});
    EXPECT_TRUE(test::run(w.cubit->setCell(UserRole::dentist, Capability::rxSign, std::nullopt)).succeeded());
    EXPECT_FALSE(w.cubit->state().matrices.contains(QStringLiteral("dentist")));
    EXPECT_TRUE(w.cubit->state().cellFor(UserRole::dentist, Capability::rxSign).value()); // its default again
}

TEST(AdminRolesCubit, ASecondWriteWhileOneRunsIsRefusedWithoutACall)
{
    RolesWorld w({roleRow(QStringLiteral("receptionist"), kReceptionist)});
    w.store->hold = true;
    auto first = test::startTask(w.cubit->setCell(UserRole::receptionist, Capability::imagingRead, false));
    test::drainEvents();
    EXPECT_EQ(w.cubit->state().busyKey, QStringLiteral("receptionist:imagingRead"));
    EXPECT_EQ(test::run(w.cubit->setCell(UserRole::dentist, Capability::rxSign, false)).error,
              PermissionWriteRefused::inFlight());
    EXPECT_EQ(test::run(w.cubit->resetRole(UserRole::receptionist)).error, PermissionWriteRefused::inFlight());
    EXPECT_EQ(w.store->calls.size(), 1);
    EXPECT_EQ(w.cubit->state().busyKey, QStringLiteral("receptionist:imagingRead"));
    w.store->gate.release();
    test::drainEvents();
    ASSERT_TRUE(first->result);
    EXPECT_TRUE(first->result->succeeded());
    EXPECT_FALSE(w.cubit->state().busyKey);
}

TEST(AdminRolesCubit, AResetWithNothingToClearMakesNoCall)
{
    RolesWorld w({roleRow(QStringLiteral("manager"), {{QStringLiteral("deviceManage"), true}})});
    EXPECT_TRUE(test::run(w.cubit->resetRole(UserRole::manager)).succeeded());
    EXPECT_TRUE(w.store->calls.isEmpty());
    EXPECT_FALSE(w.cubit->state().busyKey);
}

TEST(AdminRolesCubit, ClosingDuringAResetStopsItBeforeTheNextWrite)
{
    RolesWorld w({roleRow(QStringLiteral("receptionist"), kReceptionist)});
    w.store->hold = true;
    auto reset = test::startTask(w.cubit->resetRole(UserRole::receptionist));
    test::drainEvents();
    w.cubit->close();
    w.store->gate.release();
    test::drainEvents();
    ASSERT_TRUE(reset->result);
    EXPECT_EQ(reset->result->error, PermissionWriteRefused::stopped());
    EXPECT_EQ(w.store->calls.size(), 1);
    EXPECT_EQ(test::run(w.cubit->setCell(UserRole::dentist, Capability::rxSign, false)).error,
              PermissionWriteRefused::inFlight());
}
