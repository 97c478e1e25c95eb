#include "presentation/features/admin/bloc/admin_roles_cubit.h"
#include "presentation/features/admin/bloc/member_permissions_cubit.h"

#include "data/datasources/remote/team_admin_call.h"
#include "data/repositories/offline_clinic_member_repository.h"
#include "data/repositories/offline_clinic_role_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "domain/access/access.h"
#include "domain/access/permission_rule.h"
#include "domain/access/permissions.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

TeamFunction functionsOf(std::shared_ptr<SupabaseClient> client)
{
    return [client](QString name, QByteArray body, AbortSignalPtr abort) -> QCoro::Task<QJsonValue> {
        RequestOptions request;
        request.abort = std::move(abort);
        auto call = client->invoke(std::move(name), std::move(body), request);
        const FunctionResponse response = co_await std::move(call);
        co_return response.data;
    };
}

// One device of the clinic with its role and member stores over its own database.
struct PermissionDevice {
    test::StandinDevice device;
    std::shared_ptr<OfflineClinicRoleRepository> roles;
    std::shared_ptr<OfflineClinicMemberRepository> members;

    PermissionDevice(test::SyncWorld &w, const QString &user, UserRole role, bool owner)
        : device(w, user, user + QStringLiteral("_permissions.db"))
    {
        device.session.role = role;
        device.session.isOwner = owner;
        OfflineClinicRoleRepository::Options roleOptions;
        roleOptions.call = functionsOf(device.client);
        roles = OfflineClinicRoleRepository::create(device.db, device.session, *device.engine, roleOptions);
        OfflineClinicMemberRepository::Options memberOptions;
        memberOptions.call = functionsOf(device.client);
        members = OfflineClinicMemberRepository::create(device.db, device.session, *device.engine, memberOptions);
        test::run(roles->primeSession());
        device.sync();
    }
    // What this device's session lets its member do now.
    bool may(Capability capability)
    {
        return resolvePermission(capability, device.session.isOwner, device.session.isProvider,
                                 device.session.capabilities, device.session.role, true, device.session.roleMatrix);
    }
};

QString memberIdOf(test::SyncWorld &w, const QString &userId)
{
    for (const auto &v : w.serverRows(QStringLiteral("clinic_members")))
        if (v.toObject().value(QStringLiteral("user_id")).toString() == userId)
            return v.toObject().value(QStringLiteral("id")).toString();
    return {};
}

QJsonObject serverPermissions(test::SyncWorld &w, const QString &role)
{
    return test::serverRow(w, QStringLiteral("clinic_roles"), w.clinicId + QLatin1Char(':') + role)
        .value(QStringLiteral("permissions"))
        .toObject();
}

QJsonObject serverCapabilities(test::SyncWorld &w, const QString &memberId)
{
    const QJsonValue value = test::serverRow(w, QStringLiteral("clinic_members"), memberId).value(QStringLiteral("capabilities"));
    return value.isString() ? QJsonDocument::fromJson(value.toString().toUtf8()).object() : value.toObject();
}

} // namespace

TEST(PermissionsStandin, ARoleChangeReachesTheReceptionistsDeviceAndAResetBringsItBack)
{
    test::SyncWorld w;
    PermissionDevice owner(w, QStringLiteral("owner"), UserRole::owner, true);
    PermissionDevice desk(w, QStringLiteral("reception"), UserRole::receptionist, false);
    ASSERT_TRUE(desk.may(Capability::schedulingWrite));

    AdminRolesCubit roles(owner.roles);
    roles.start();
    test::waitUntil([&] { return !roles.state().loading; });
    EXPECT_TRUE(test::run(roles.setCell(UserRole::receptionist, Capability::schedulingWrite, false)).succeeded());
    EXPECT_EQ(serverPermissions(w, QStringLiteral("receptionist")).value(QStringLiteral("schedulingWrite")), QJsonValue(false));

    desk.device.sync();
    EXPECT_TRUE(test::waitUntil([&] { return !desk.may(Capability::schedulingWrite); }));
    EXPECT_TRUE(desk.may(Capability::patientRecordsWrite));

    test::waitUntil([&] { return roles.state().changedCount(UserRole::receptionist) == 1; });
    EXPECT_TRUE(test::run(roles.resetRole(UserRole::receptionist)).succeeded());
    EXPECT_TRUE(serverPermissions(w, QStringLiteral("receptionist")).isEmpty());
    desk.device.sync();
    EXPECT_TRUE(test::waitUntil([&] { return desk.may(Capability::schedulingWrite); }));
    roles.close();
}

TEST(PermissionsStandin, APersonalAllowLandsInTheMembersCapabilitiesAndClearingRemovesIt)
{
    test::SyncWorld w;
    PermissionDevice owner(w, QStringLiteral("owner"), UserRole::owner, true);
    PermissionDevice desk(w, QStringLiteral("reception"), UserRole::receptionist, false);
    const QString deskId = memberIdOf(w, desk.device.session.userId.value_or(QString()));
    ASSERT_FALSE(deskId.isEmpty());

    MemberPermissionsCubit member(owner.members, owner.roles, deskId);
    member.start();
    ASSERT_TRUE(test::waitUntil([&] { return member.state().member.has_value(); }));
    EXPECT_TRUE(test::run(member.setOverride(Capability::reportsAll, true)).succeeded());
    EXPECT_EQ(serverCapabilities(w, deskId).value(QStringLiteral("reportsAll")), QJsonValue(true));
    EXPECT_TRUE(test::waitUntil([&] { return member.state().overrideCount() == 1; }));

    EXPECT_TRUE(test::run(member.clearAll()).succeeded());
    EXPECT_FALSE(serverCapabilities(w, deskId).contains(QStringLiteral("reportsAll")));
    member.close();
}

TEST(PermissionsStandin, OnlyTheOwnerChangesPermissionsAndNobodyGivesOwnerOnlyOnes)
{
    test::SyncWorld w;
    PermissionDevice owner(w, QStringLiteral("owner"), UserRole::owner, true);
    // the receptionist becomes a manager, who administers the team but not its permissions
    w.standin.exec(QStringLiteral("UPDATE rest_rows SET data = json_set(data, '$.role', 'manager') WHERE tbl = "
                                  "'clinic_members' AND json_extract(data, '$.user_id') = ?"),
                   {w.clientFor(QStringLiteral("reception"))->auth().currentSession()->user.id});
    PermissionDevice manager(w, QStringLiteral("reception"), UserRole::manager, false);
    const QString dentistId = memberIdOf(w, w.clientFor(QStringLiteral("dentist"))->auth().currentSession()->user.id);
    const auto codeOf = [](QCoro::Task<> call) {
        try {
            test::run(std::move(call));
        } catch (const MemberAdminException &refusal) {
            return refusal.code();
        }
        return QStringLiteral("accepted");
    };
    struct Row {
        const char *name;
        std::function<QCoro::Task<>()> call;
    };
    const std::vector<Row> rows{
        {"a manager sets a role's permission",
         [&] { return manager.roles->setRolePermission(QStringLiteral("receptionist"), QStringLiteral("schedulingWrite"), false); }},
        {"a manager sets a member's capability",
         [&] { return manager.members->setCapability(dentistId, QStringLiteral("reportsAll"), true); }},
        {"the owner gives a role an owner-only capability",
         [&] { return owner.roles->setRolePermission(QStringLiteral("manager"), QStringLiteral("deviceManage"), true); }},
        {"the owner gives a member an owner-only capability",
         [&] { return owner.members->setCapability(dentistId, QStringLiteral("transferOwnership"), true); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(codeOf(row.call()), QStringLiteral("owner_only"));
    }
    EXPECT_TRUE(serverPermissions(w, QStringLiteral("receptionist")).isEmpty());
    EXPECT_TRUE(serverPermissions(w, QStringLiteral("manager")).isEmpty());
    EXPECT_TRUE(serverCapabilities(w, dentistId).isEmpty());
}

TEST(PermissionsStandin, AMemberDisabledWhileSignedInHoldsNoRightsAfterTheDevicesNextPull)
{
    test::SyncWorld w;
    PermissionDevice owner(w, QStringLiteral("owner"), UserRole::owner, true);
    PermissionDevice desk(w, QStringLiteral("reception"), UserRole::receptionist, false);
    const QString memberId = memberIdOf(w, desk.device.session.userId.value_or(QString()));
    ASSERT_FALSE(memberId.isEmpty());
    ASSERT_EQ(desk.device.session.memberStatus, MemberStatus::active);
    ASSERT_TRUE(desk.may(Capability::schedulingWrite));
    int revisions = 0;
    auto counting = desk.device.session.revision().changes().listen([&](const auto &) { ++revisions; });

    test::run(owner.members->disableMember(memberId));
    desk.device.sync();
    // its own row reaches it although the clinic's other rows no longer do
    EXPECT_EQ(desk.device.session.memberStatus, MemberStatus::disabled);
    EXPECT_GT(revisions, 0) << "screens and the router re-read the rights on the session's revision";
    MemberFacts facts;
    facts.clinicId = desk.device.session.clinicId;
    facts.role = desk.device.session.role;
    facts.memberStatus = desk.device.session.memberStatus;
    for (const Capability c : {Capability::clinicAccess, Capability::patientRecordsWrite, Capability::schedulingWrite})
        EXPECT_FALSE(Permissions::can(facts, c)) << capabilityName(c).toStdString();
    // the router's role check then leads the member's open page home
    EXPECT_FALSE(Access::allowsLocation(facts, QStringLiteral("/patients")));
    EXPECT_TRUE(Access::allowsLocation(facts, QStringLiteral("/home")));

    // enabled again: the next pull gives the rights back
    test::run(owner.members->activateMember(memberId));
    desk.device.sync();
    EXPECT_EQ(desk.device.session.memberStatus, MemberStatus::active);
}
