#include "access_fixture.h"

#include "domain/access/permission_rule.h"
#include "domain/access/permissions.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QStringList kCapabilityOrder{
    "userManagement",    "transferOwnership",  "accountDelete", "deviceManage", "clinicSettingsWrite",
    "auditRead",         "reportsAll",         "reportsOwn",    "clinicAccess", "patientRecordsWrite",
    "clinicalChartRead", "clinicalChartWrite", "rxSign",        "imagingRead",  "imagingWrite",
    "imagingDelete",     "schedulingWrite",    "labWork",
};

Capability cap(const char *name)
{
    return *capabilityFromName(QString::fromLatin1(name));
}

} // namespace

TEST(Capability, NamesRoundTripAndUnknownNamesAreNone)
{
    ASSERT_EQ(allCapabilities().size(), kCapabilityOrder.size());
    for (int i = 0; i < kCapabilityOrder.size(); ++i) {
        EXPECT_EQ(capabilityName(allCapabilities()[i]), kCapabilityOrder[i]);
        EXPECT_EQ(capabilityFromName(kCapabilityOrder[i]), allCapabilities()[i]);
    }
    EXPECT_EQ(capabilityFromName(QStringLiteral("ClinicAccess")), std::nullopt);
    EXPECT_EQ(capabilityFromName(QString()), std::nullopt);
}

// Each role's built-in set, as a member who is a provider, not the owner, with no overrides or matrix.
TEST(ResolvePermission, RoleDefaults)
{
    // columns: owner, manager, dentist, assistant, receptionist, lab
    const QMap<QString, QString> table{
        {"userManagement", "110000"},
        {"transferOwnership", "000000"},
        {"accountDelete", "000000"},
        {"deviceManage", "000000"},
        {"clinicSettingsWrite", "110000"},
        {"auditRead", "110000"},
        {"reportsAll", "110000"},
        {"reportsOwn", "111000"},
        {"clinicAccess", "111110"},
        {"patientRecordsWrite", "111110"},
        {"clinicalChartRead", "111100"},
        {"clinicalChartWrite", "001100"},
        {"rxSign", "001000"},
        {"imagingRead", "111110"},
        {"imagingWrite", "001100"},
        {"imagingDelete", "001000"},
        {"schedulingWrite", "111110"},
        {"labWork", "111111"},
    };
    for (auto it = table.begin(); it != table.end(); ++it) {
        for (int r = 0; r < allUserRoles().size(); ++r) {
            const UserRole role = allUserRoles()[r];
            const bool expected = it.value()[r] == QLatin1Char('1');
            EXPECT_EQ(resolvePermission(cap(it.key().toLatin1()), false, true, {}, role, true), expected)
                << it.key().toStdString() << " for " << userRoleName(role).toStdString();
            EXPECT_EQ(roleDefaultHas(role, cap(it.key().toLatin1())), expected) << it.key().toStdString();
        }
    }
}

TEST(ResolvePermission, OverridesMatrixOwnerProviderAndScope)
{
    using R = UserRole;
    struct Case {
        const char *what;
        const char *capability;
        R role;
        bool isOwner;
        bool isProvider;
        CapabilityFlags overrides;
        std::optional<CapabilityFlags> matrix;
        bool scopeAllows;
        bool expected;
    };
    const CapabilityFlags none;
    const Case cases[] = {
        {"receptionist reads the chart", "clinicalChartRead", R::receptionist, false, false, none, {}, true, false},
        {"… with a personal grant",
         "clinicalChartRead",
         R::receptionist,
         false,
         false,
         {{"clinicalChartRead", true}},
         {},
         true,
         true},
        {"… with the matrix", "clinicalChartRead", R::receptionist, false, false, none,
         CapabilityFlags{{"clinicalChartRead", true}}, true, true},
        {"… matrix yes, personal denial",
         "clinicalChartRead",
         R::receptionist,
         false,
         false,
         {{"clinicalChartRead", false}},
         CapabilityFlags{{"clinicalChartRead", true}},
         true,
         false},
        {"matrix takes a default away", "schedulingWrite", R::dentist, false, true, none,
         CapabilityFlags{{"schedulingWrite", false}}, true, false},
        {"matrix entry of another capability keeps the default", "schedulingWrite", R::dentist, false, true, none,
         CapabilityFlags{{"rxSign", false}}, true, true},
        {"unknown override keys are ignored",
         "auditRead",
         R::dentist,
         false,
         true,
         {{"auditread", true}, {"x", true}},
         {},
         true,
         false},
        {"owner-implied beats the matrix", "clinicSettingsWrite", R::receptionist, true, false, none,
         CapabilityFlags{{"clinicSettingsWrite", false}}, true, true},
        {"owner: chart writing is not implied", "clinicalChartWrite", R::receptionist, true, false, none, {}, true, false},
        {"owner: a personal grant does not count",
         "clinicalChartWrite",
         R::receptionist,
         true,
         false,
         {{"clinicalChartWrite", true}},
         {},
         true,
         false},
        {"owner: a personal denial does not count", "auditRead", R::owner, true, false, {{"auditRead", false}}, {}, true, true},
        {"owner-only follows the owner flag",
         "deviceManage",
         R::receptionist,
         true,
         false,
         {{"deviceManage", false}},
         {},
         true,
         true},
        {"owner-only: a grant to a manager does not count",
         "transferOwnership",
         R::manager,
         false,
         false,
         {{"transferOwnership", true}},
         CapabilityFlags{{"transferOwnership", true}},
         true,
         false},
        {"lab owner: lab work", "labWork", R::lab, true, false, none, CapabilityFlags{{"labWork", false}}, true, true},
        {"lab owner: no ownership transfer", "transferOwnership", R::lab, true, false, none, {}, true, false},
        {"lab: grants and matrix do not count",
         "clinicAccess",
         R::lab,
         false,
         false,
         {{"clinicAccess", true}},
         CapabilityFlags{{"clinicAccess", true}},
         true,
         false},
        {"dentist without provider record signs nothing", "rxSign", R::dentist, false, false, none, {}, true, false},
        {"… a personal grant lifts that", "rxSign", R::dentist, false, false, {{"rxSign", true}}, {}, true, true},
        {"dentist provider signs", "rxSign", R::dentist, false, true, none, {}, true, true},
        {"assistant outside the scope", "clinicalChartWrite", R::assistant, false, false, none, {}, false, false},
        {"assistant inside the scope", "clinicalChartWrite", R::assistant, false, false, none, {}, true, true},
        {"assistant: a grant does not beat the scope",
         "imagingWrite",
         R::assistant,
         false,
         false,
         {{"imagingWrite", true}},
         CapabilityFlags{{"imagingWrite", false}},
         false,
         false},
        {"assistant: reading is not scoped", "clinicalChartRead", R::assistant, false, false, none, {}, false, true},
        {"dentist: the scope does not narrow", "clinicalChartWrite", R::dentist, false, true, none, {}, false, true},
        {"receptionist granted chart writing: not scoped",
         "clinicalChartWrite",
         R::receptionist,
         false,
         false,
         {{"clinicalChartWrite", true}},
         {},
         false,
         true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            resolvePermission(cap(c.capability), c.isOwner, c.isProvider, c.overrides, c.role, c.scopeAllows, c.matrix),
            c.expected)
            << c.what;
}

TEST(Permissions, SignedInMemberRule)
{
    using test::linkedAssistant;
    using test::memberOf;
    const MemberFacts nobody;
    EXPECT_FALSE(Permissions::can(nobody, Capability::labWork));

    MemberFacts pending = memberOf(UserRole::owner, true);
    pending.clinicId = QStringLiteral("pending:abc");
    EXPECT_FALSE(Permissions::can(pending, Capability::clinicAccess));

    MemberFacts disabled = memberOf(UserRole::owner, true);
    disabled.memberStatus = MemberStatus::disabled;
    for (Capability c : allCapabilities())
        EXPECT_FALSE(Permissions::can(disabled, c, {.ignoreScope = true})) << capabilityName(c).toStdString();

    MemberFacts invited = memberOf(UserRole::receptionist);
    invited.memberStatus = MemberStatus::invited;
    EXPECT_TRUE(Permissions::can(invited, Capability::clinicAccess));
    EXPECT_FALSE(Permissions::can(invited, Capability::clinicalChartRead));

    const MemberFacts assistant = linkedAssistant();
    EXPECT_FALSE(Permissions::can(assistant, Capability::clinicalChartWrite));
    EXPECT_TRUE(Permissions::can(assistant, Capability::clinicalChartWrite, {.providerId = QStringLiteral("doc-a")}));
    EXPECT_TRUE(Permissions::can(assistant, Capability::clinicalChartWrite, {.providerId = QStringLiteral(" doc-a ")}));
    EXPECT_FALSE(Permissions::can(assistant, Capability::clinicalChartWrite, {.providerId = QStringLiteral("doc-b")}));
    EXPECT_FALSE(Permissions::can(assistant, Capability::imagingWrite, {.providerId = QStringLiteral("  ")}));
    EXPECT_TRUE(Permissions::can(assistant, Capability::clinicalChartWrite, {.ignoreScope = true}));
    EXPECT_TRUE(Permissions::can(assistant, Capability::clinicalChartRead));

    // linked to doctors none of whom has a provider record: scoped, so no patient qualifies
    MemberFacts linkedToNobody = memberOf(UserRole::assistant);
    linkedToNobody.hasDoctorLinks = true;
    EXPECT_FALSE(Permissions::can(linkedToNobody, Capability::clinicalChartWrite, {.providerId = QStringLiteral("x")}));

    MemberFacts linkedDentist = memberOf(UserRole::dentist, false, true);
    linkedDentist.hasDoctorLinks = true;
    linkedDentist.assignedDoctorIds = {QStringLiteral("doc-a")};
    EXPECT_TRUE(Permissions::can(linkedDentist, Capability::clinicalChartWrite));
}

TEST(Permissions, ReadsTheRegisteredMemberAtEveryCall)
{
    EXPECT_FALSE(Permissions::can(Capability::clinicAccess)); // nothing registered: nobody signed in
    const Observable<int> unregistered = Permissions::revision();
    EXPECT_EQ(unregistered.value(), 0);

    test::SignedInFixture signedIn;
    EXPECT_FALSE(Permissions::can(Capability::clinicAccess)); // registered, but no clinic yet
    *signedIn.member = test::memberOf(UserRole::receptionist);
    EXPECT_TRUE(Permissions::can(Capability::clinicAccess));
    EXPECT_FALSE(Permissions::can(Capability::auditRead));
    signedIn.member->overrides = {{QStringLiteral("auditRead"), true}};
    EXPECT_TRUE(Permissions::can(Capability::auditRead));

    int seen = 0;
    auto sub = Permissions::revision().changes().listen([&seen](const int &v) { seen = v; });
    signedIn.source->sessionRevision.set(7);
    EXPECT_EQ(seen, 7);
}
