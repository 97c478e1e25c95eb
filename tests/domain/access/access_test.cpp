#include "access_fixture.h"

#include "domain/access/access.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orvik;
using test::linkedAssistant;
using test::memberOf;

TEST(AppSurface, SplitRouteDropsQueryAndEmptyPieces)
{
    const struct {
        const char *path;
        QStringList segments;
    } cases[] = {
        {"/", {}},
        {"", {}},
        {"/patients/p1/chart", {"patients", "p1", "chart"}},
        {"patients/p1/chart/", {"patients", "p1", "chart"}},
        {"//patients//p1", {"patients", "p1"}},
        {"/waitlist?slot=2024-05-01T10:00/x", {"waitlist"}},
        {"/?a=b", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppSurface::splitRoute(QString::fromLatin1(c.path)), c.segments) << c.path;
}

TEST(SurfaceRegistry, IdsAreUniqueAndLookedUpExactly)
{
    QSet<QString> ids;
    for (const AppSurface &s : SurfaceRegistry::all()) {
        EXPECT_FALSE(ids.contains(s.id)) << s.id.toStdString();
        ids.insert(s.id);
    }
    EXPECT_EQ(SurfaceRegistry::byId(QStringLiteral("patients.chart"))->path, QStringLiteral("/patients/:id/chart"));
    EXPECT_EQ(SurfaceRegistry::byId(QStringLiteral("Patients.chart")), std::nullopt);
    EXPECT_EQ(SurfaceRegistry::byId(QStringLiteral("patients.")), std::nullopt);
}

TEST(SurfaceRegistry, MatchPrefersLongestAndLiteralPatterns)
{
    const struct {
        const char *location;
        const char *surface; // nullptr: none
    } cases[] = {
        {"/", "root"},
        {"", "root"},
        {"/patients", "patients"},
        {"/patients/new", "patients.new"},
        {"/patients/import", "patients.import"},
        {"/patients/p-1", "patients.profile"},
        {"/patients/p-1/chart", "patients.chart"},
        {"/patients/p-1/chart/extra", "patients.chart"},
        {"patients/p-1/chart/", "patients.chart"},
        {"/patients/p-1/radiology/mounts/m-9", "patients.radiology.mount"},
        {"/patients/p-1/treatment-plans/plan-2", "patients.treatmentPlan"},
        {"/waitlist?slot=2024-05-01T10:00", "waitlist"},
        {"/today/", "today"},
        {"/admin/team/m-1/permissions", "admin.team.permissions"},
        {"/admin/team/m-1", "admin.team"},
        {"/radiology/mounts", "radiology.mounts"},
        {"/reports/mine", "reports.mine"},
        {"/insights/no-shows", "insights"},
        {"/pathology/result/c-1", "pathology.result"},
        {"/ai/pick/scribe", "ai.pick.scribe"},
        {"/ai/pick", "ai.hub"},
        {"/Patients", nullptr},
        {"/nowhere/at/all", nullptr},
    };
    for (const auto &c : cases) {
        const auto found = SurfaceRegistry::match(QString::fromLatin1(c.location));
        if (!c.surface)
            EXPECT_EQ(found, std::nullopt) << c.location;
        else if (!found)
            ADD_FAILURE() << c.location << " matched nothing";
        else
            EXPECT_EQ(found->id, QString::fromLatin1(c.surface)) << c.location;
    }
}

// Which roles may open a location: owner, manager, dentist, assistant, receptionist, lab. The owner row is
// the clinic's owner; the dentist is a provider; the assistant works for one doctor (the scope does not
// decide screens).
TEST(Access, LocationsByRole)
{
    const QList<MemberFacts> members{
        memberOf(UserRole::owner, true),          memberOf(UserRole::manager),
        memberOf(UserRole::dentist, false, true), linkedAssistant(),
        memberOf(UserRole::receptionist),         memberOf(UserRole::lab),
    };
    const struct {
        const char *location;
        const char *roles;
    } cases[] = {
        {"/", "OMDARL"},
        {"/login", "OMDARL"},
        {"/change-password", "OMDARL"},
        {"/home", "OMDARL"},
        {"/settings", "OMDARL"},
        {"/admin/clinic", "OMDARL"},
        {"/nowhere", "OMDAR-"},
        {"/patients", "OMDAR-"},
        {"/patients/p-1", "OMDAR-"},
        {"/patients/p-1/chart", "OMDA--"},
        {"/patients/p-1/chart?tooth=16", "OMDA--"},
        {"/patients/p-1/radiology/compare", "OMDA--"},
        {"/patients/p-1/ledger", "OMDAR-"},
        {"/patients/new", "OMDAR-"},
        {"/patients/import", "OM----"},
        {"/ai/pick/scribe", "--DA--"}, // chart writing is not in the owner's or manager's defaults
        {"/reports/mine", "OMD---"},
        {"/reports", "OM----"},
        {"/lab-cases", "OMDARL"},
        {"/schedule/new", "OMDAR-"},
        {"/audit", "OM----"},
        {"/admin", "OM----"},
        {"/admin/team/m-1/permissions", "OM----"},
        {"/admin/services", "OM----"},
        {"/onboarding/setup", "OM----"},
        {"/radiology", "OMDAR-"},
    };
    for (const auto &c : cases) {
        QString got;
        for (int i = 0; i < members.size(); ++i)
            got += Access::allowsLocation(members[i], QString::fromLatin1(c.location)) ? QLatin1Char("OMDARL"[i])
                                                                                       : QLatin1Char('-');
        EXPECT_EQ(got, QString::fromLatin1(c.roles)) << c.location;
    }
}

TEST(Access, CanSeeCountsTheDoctorScope)
{
    const MemberFacts receptionist = memberOf(UserRole::receptionist);
    EXPECT_FALSE(Access::canSee(receptionist, QStringLiteral("patients.chart")));
    EXPECT_TRUE(Access::canSee(receptionist, QStringLiteral("patients")));
    EXPECT_FALSE(Access::canSee(receptionist, QStringLiteral("no.such.surface")));
    EXPECT_FALSE(Access::canSeeAnyScope(receptionist, QStringLiteral("no.such.surface")));

    const MemberFacts assistant = linkedAssistant();
    EXPECT_FALSE(Access::canSee(assistant, QStringLiteral("ai.pick.scribe")));
    EXPECT_TRUE(Access::canSeeAnyScope(assistant, QStringLiteral("ai.pick.scribe")));
    EXPECT_TRUE(Access::canSee(assistant, QStringLiteral("patients.chart")));

    // before sign-in only public surfaces and those needing nothing
    const MemberFacts nobody;
    EXPECT_TRUE(Access::canSee(nobody, QStringLiteral("auth.login")));
    EXPECT_FALSE(Access::canSee(nobody, QStringLiteral("patients")));
    EXPECT_FALSE(Access::canSee(memberOf(UserRole::receptionist), QStringLiteral("onboarding.setup")));
    EXPECT_TRUE(Access::canSee(memberOf(UserRole::owner, true), QStringLiteral("onboarding.setup")));
}

TEST(Access, StaticAnswersReadTheRegisteredMember)
{
    EXPECT_FALSE(Access::canSee(QStringLiteral("patients")));
    test::SignedInFixture signedIn;
    *signedIn.member = memberOf(UserRole::lab);
    EXPECT_FALSE(Access::allowsLocation(QStringLiteral("/patients")));
    EXPECT_TRUE(Access::allowsLocation(QStringLiteral("/lab-cases")));
    signedIn.member->role = UserRole::receptionist;
    EXPECT_TRUE(Access::allowsLocation(QStringLiteral("/patients")));
    EXPECT_TRUE(Access::canSee(QStringLiteral("patients")));
}

TEST(Access, RevisionMergesSessionAndGateWhileListened)
{
    test::SignedInFixture signedIn;
    QList<int> seen;
    auto sub = Access::revision().listen([&seen](const int &n) { seen << n; });
    signedIn.source->sessionRevision.set(1);
    signedIn.source->gateRevision.set(1);
    signedIn.source->sessionRevision.set(2);
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    sub.cancel();
    signedIn.source->gateRevision.set(2);
    EXPECT_EQ(seen.size(), 3);
}
