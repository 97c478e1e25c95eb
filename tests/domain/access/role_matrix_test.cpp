#include "domain/access/role_matrix.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QStringList names(const QList<Capability> &caps)
{
    QStringList out;
    for (Capability c : caps)
        out << capabilityName(c);
    return out;
}

const QStringList kDisplayOrder{
    "transferOwnership",   "accountDelete", "deviceManage",      "userManagement",     "clinicSettingsWrite",
    "patientRecordsWrite", "clinicAccess",  "clinicalChartRead", "clinicalChartWrite", "rxSign",
    "imagingRead",         "imagingWrite",  "imagingDelete",     "schedulingWrite",    "auditRead",
    "reportsAll",          "reportsOwn",    "labWork",
};

} // namespace

TEST(PermissionCatalog, GroupsInDisplayOrder)
{
    const auto groups = permissionGroupsInOrder();
    const QList<PermissionGroup> order{PermissionGroup::money,    PermissionGroup::people,  PermissionGroup::patients,
                                       PermissionGroup::clinical, PermissionGroup::imaging, PermissionGroup::scheduling,
                                       PermissionGroup::reports,  PermissionGroup::lab};
    ASSERT_EQ(groups.size(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(groups[i].first, order[i]);
    EXPECT_EQ(names(groups[2].second), (QStringList{"patientRecordsWrite", "clinicAccess"}));
    EXPECT_EQ(names(capabilitiesInDisplayOrder()), kDisplayOrder);

    EXPECT_TRUE(PermissionCatalog::of(Capability::deviceManage).ownerOnly);
    EXPECT_TRUE(PermissionCatalog::of(Capability::rxSign).needsProvider);
    EXPECT_TRUE(PermissionCatalog::of(Capability::imagingWrite).assistantScoped);
    EXPECT_FALSE(PermissionCatalog::of(Capability::imagingDelete).assistantScoped);
}

TEST(RolePermissionCell, DefaultsMatrixValuesAndLocks)
{
    const CapabilityFlags matrix{{"rxSign", false}, {"deviceManage", true}, {"labWork", false}};

    const auto rx = rolePermissionCell(Capability::rxSign, matrix, UserRole::dentist);
    EXPECT_TRUE(rx.appDefault);
    EXPECT_EQ(rx.matrixValue, false);
    EXPECT_FALSE(rx.value());
    EXPECT_TRUE(rx.customised());
    EXPECT_EQ(rx.lock, std::nullopt);

    // an owner-only cell ignores the matrix and is locked
    const auto device = rolePermissionCell(Capability::deviceManage, matrix, UserRole::owner);
    EXPECT_FALSE(device.appDefault);
    EXPECT_EQ(device.matrixValue, std::nullopt);
    EXPECT_EQ(device.lock, PermissionLock::ownership);

    const auto lab = rolePermissionCell(Capability::labWork, matrix, UserRole::lab);
    EXPECT_EQ(lab.lock, PermissionLock::labSeat);
    EXPECT_EQ(lab.matrixValue, false);

    const auto plain = rolePermissionCell(Capability::schedulingWrite, std::nullopt, UserRole::receptionist);
    EXPECT_TRUE(plain.value());
    EXPECT_FALSE(plain.customised());

    const auto cells = rolePermissionCells(matrix, UserRole::assistant);
    QList<Capability> order;
    for (const auto &c : cells)
        order << c.capability;
    EXPECT_EQ(names(order), kDisplayOrder);
}

TEST(RoleMatrix, MatrixWithCellCopies)
{
    const std::optional<CapabilityFlags> matrix = CapabilityFlags{{"auditRead", true}, {"other", false}};
    const auto set = matrixWithCell(matrix, Capability::reportsAll, true);
    EXPECT_EQ(set, (CapabilityFlags{{"auditRead", true}, {"other", false}, {"reportsAll", true}}));
    const auto removed = matrixWithCell(matrix, Capability::auditRead, std::nullopt);
    EXPECT_EQ(removed, (CapabilityFlags{{"other", false}}));
    EXPECT_EQ(matrix->size(), 2); // the given matrix is untouched
    EXPECT_EQ(matrixWithCell(std::nullopt, Capability::labWork, false), (CapabilityFlags{{"labWork", false}}));
}

TEST(RoleMatrix, WarnsBeforeTakingARightFromTheEditor)
{
    const PermissionHolder manager{UserRole::manager, false, false, {}};
    EXPECT_TRUE(roleCellTakesFrom(manager, Capability::userManagement, std::nullopt, UserRole::manager, false));
    EXPECT_FALSE(roleCellTakesFrom(manager, Capability::userManagement, std::nullopt, UserRole::dentist, false));
    EXPECT_FALSE(roleCellTakesFrom(manager, Capability::userManagement, std::nullopt, UserRole::manager, true));
    // the holder does not hold it now: nothing to take
    EXPECT_FALSE(roleCellTakesFrom(manager, Capability::rxSign, std::nullopt, UserRole::manager, false));

    const PermissionHolder granted{UserRole::manager, false, false, {{"userManagement", true}}};
    EXPECT_FALSE(roleCellTakesFrom(granted, Capability::userManagement, std::nullopt, UserRole::manager, false));
    const PermissionHolder owner{UserRole::manager, true, false, {}};
    EXPECT_FALSE(roleCellTakesFrom(owner, Capability::userManagement, std::nullopt, UserRole::manager, false));

    // clearing a matrix grant back to the default takes it away
    const CapabilityFlags matrix{{"auditRead", true}, {"clinicalChartRead", true}, {"labWork", false}};
    const PermissionHolder assistant{UserRole::assistant, false, false, {}};
    EXPECT_TRUE(roleCellTakesFrom(assistant, Capability::auditRead, matrix, UserRole::assistant, std::nullopt));

    EXPECT_EQ(names(roleResetTakesFrom(assistant, matrix, UserRole::assistant)), QStringList{"auditRead"});
    EXPECT_TRUE(roleResetTakesFrom(assistant, matrix, UserRole::receptionist).isEmpty());
    const CapabilityFlags wider{{"reportsOwn", true}, {"auditRead", true}, {"deviceManage", true}};
    EXPECT_EQ(names(roleResetTakesFrom(assistant, wider, UserRole::assistant)),
              (QStringList{"auditRead", "reportsOwn"})); // display order, owner-only ignored
}

TEST(MemberPermissionRows, LocksNotesAndEffectiveRights)
{
    const auto row = [](Capability c, bool isOwner, bool isProvider, bool scoped, CapabilityFlags overrides,
                        UserRole role, MemberStatus status, std::optional<CapabilityFlags> matrix = std::nullopt) {
        return memberPermissionRow(c, isOwner, isProvider, scoped, overrides, role, matrix, status);
    };
    const auto active = MemberStatus::active;

    const auto labRow =
        row(Capability::clinicAccess, true, false, false, {{"clinicAccess", true}}, UserRole::lab, active);
    EXPECT_EQ(labRow.lock, PermissionLock::labSeat);
    EXPECT_FALSE(labRow.effective);
    EXPECT_FALSE(labRow.roleValue);
    EXPECT_FALSE(labRow.ownerGranted);
    EXPECT_EQ(labRow.override, PermissionOverride::grant);
    EXPECT_TRUE(row(Capability::labWork, false, false, false, {}, UserRole::lab, active).effective);

    const auto ownerOnly = row(Capability::deviceManage, true, false, false, {}, UserRole::manager, active);
    EXPECT_EQ(ownerOnly.lock, PermissionLock::ownership);
    EXPECT_TRUE(ownerOnly.effective);
    EXPECT_TRUE(ownerOnly.ownerGranted);

    const auto ownerFlag =
        row(Capability::auditRead, true, false, false, {{"auditRead", false}}, UserRole::receptionist, active);
    EXPECT_EQ(ownerFlag.lock, PermissionLock::ownerFlag);
    EXPECT_TRUE(ownerFlag.effective);
    EXPECT_FALSE(ownerFlag.roleValue);
    EXPECT_EQ(ownerFlag.override, PermissionOverride::deny);

    for (MemberStatus s : {MemberStatus::invited, MemberStatus::disabled}) {
        const auto inactive = row(Capability::clinicAccess, false, false, false, {}, UserRole::receptionist, s);
        EXPECT_EQ(inactive.lock, PermissionLock::inactive);
        EXPECT_FALSE(inactive.effective);
        EXPECT_TRUE(inactive.roleValue);
    }

    const auto rx = row(Capability::rxSign, false, false, false, {}, UserRole::dentist, active);
    EXPECT_TRUE(rx.providerNeeded);
    EXPECT_FALSE(rx.effective);
    EXPECT_FALSE(
        row(Capability::rxSign, false, false, false, {{"rxSign", false}}, UserRole::dentist, active).providerNeeded);
    EXPECT_FALSE(row(Capability::rxSign, false, true, false, {}, UserRole::dentist, active).providerNeeded);
    EXPECT_FALSE(
        row(Capability::rxSign, false, false, false, {}, UserRole::dentist, active, CapabilityFlags{{"rxSign", false}})
            .providerNeeded);
    const auto customised =
        row(Capability::rxSign, false, true, false, {}, UserRole::dentist, active, CapabilityFlags{{"rxSign", false}});
    EXPECT_TRUE(customised.roleCustomised);
    EXPECT_FALSE(customised.roleValue);
    EXPECT_FALSE(customised.effective);

    const auto scoped = row(Capability::clinicalChartWrite, false, false, true, {}, UserRole::assistant, active);
    EXPECT_TRUE(scoped.doctorScoped);
    EXPECT_TRUE(scoped.effective); // the scope depends on the patient: the row shows the right itself
    EXPECT_FALSE(row(Capability::clinicalChartRead, false, false, true, {}, UserRole::assistant, active).doctorScoped);

    const auto rows = memberPermissionRows(false, false, false, {}, UserRole::receptionist, std::nullopt, active);
    ASSERT_EQ(rows.size(), kDisplayOrder.size());
    EXPECT_EQ(capabilityName(rows.front().capability), kDisplayOrder.front());
    EXPECT_EQ(capabilityName(rows.back().capability), kDisplayOrder.back());
}
