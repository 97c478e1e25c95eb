#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "data/local/prefs/preference_write.h"
#include "data/local/session/clinic_session.h"
#include "data/local/session/fake_session_backend.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QStringList kAllKeys{
    "session_clinic_id",           "session_user_id",          "session_role",
    "session_clinic_name",         "session_region",           "session_is_owner",
    "session_is_provider",         "session_provider_id",      "session_member_status",
    "session_assigned_doctor_ids", "session_has_doctor_links", "session_must_change_password",
    "session_capabilities",        "session_role_matrix",
};

QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QStringList sessionKeys(const PreferencesStore &store)
{
    QStringList out;
    for (const auto &k : store.keys())
        if (k.startsWith(QLatin1String("session_")))
            out << k;
    return out;
}

QStringList linesOf(const QString &tag)
{
    QStringList out;
    const QString marker = QStringLiteral("[ORVIK/") + tag + QStringLiteral("] ");
    for (const auto &line : AppLogger::recentLines())
        if (line.contains(marker)) {
            const QString rest = line.mid(line.indexOf(marker) + marker.size());
            out << rest.mid(rest.indexOf(QStringLiteral("  ")) + 2); // past the icon
        }
    return out;
}

struct Fixture {
    std::shared_ptr<test::FakeSessionBackend> backend = std::make_shared<test::FakeSessionBackend>();
    std::shared_ptr<PreferencesStore> store = PreferencesStore::inMemory();
    ClinicSession session{backend};
    int bumps = 0;
    Subscription sub = session.revision().changes().listen([this](const int &) { ++bumps; });

    // A member who was signed in before: what the last run stored.
    void storeSignedIn()
    {
        store->setString("session_clinic_id", "clinic-1");
        store->setString("session_user_id", "user-1");
        store->setString("session_role", "dentist");
        store->setString("session_clinic_name", "Old Name");
        store->setString("session_region", "ir");
        store->setBool("session_is_owner", false);
        store->setBool("session_is_provider", true);
        store->setString("session_provider_id", "prov-1");
        store->setString("session_member_status", "active");
        store->setString("session_capabilities", R"({"rxSign":true})");
    }

    // The backend's current rows for that member.
    void backendRows()
    {
        backend->profileRow =
            obj(R"({"id":"user-1","clinic_id":"clinic-1","role":"manager","must_change_password":true})");
        backend->clinicRow = obj(R"({"name":"Smile Dental","region":"ir"})");
        backend->memberRow = obj(R"({"id":"m-1","role":"assistant","is_owner":false,"is_provider":false,
            "provider_id":"  prov-9 ","status":"active","capabilities":{"imagingWrite":false,"reportsAll":true,"x":1}})");
        backend->linkRows = {obj(R"({"doctor_member_id":"m-2"})"), obj(R"({"doctor_member_id":7})"),
                             obj(R"({"doctor_member_id":"m-3"})"), obj(R"({"doctor_member_id":"m-4"})")};
        backend->doctorRows = {obj(R"({"provider_id":"prov-2"})"), obj(R"({"provider_id":null})"),
                               obj(R"({"provider_id":" prov-2"})"), obj(R"({"provider_id":"prov-3"})")};
    }
};

} // namespace

TEST(ClinicSession, InstanceIsOneObjectAndStartsSignedOut)
{
    EXPECT_EQ(&ClinicSession::instance(), ClinicSession::shared().get());
    ClinicSession s;
    EXPECT_TRUE(s.clinicId.isEmpty());
    EXPECT_FALSE(s.userId.has_value());
    EXPECT_EQ(s.role, UserRole::receptionist);
    EXPECT_EQ(s.region, QStringLiteral("global"));
    EXPECT_EQ(s.memberStatus, MemberStatus::active);
    EXPECT_FALSE(s.roleMatrix.has_value());
    EXPECT_EQ(s.revision().value(), 0);
}

TEST(ClinicSession, HydrateReadsTheStoredMembershipWithoutABump)
{
    Fixture f;
    f.storeSignedIn();
    f.store->setString("session_role", "admin");
    f.store->setString("session_member_status", "suspended");
    f.store->setStringList("session_assigned_doctor_ids", {"prov-2"});
    f.store->setString("session_capabilities", R"({"rxSign":true,"auditRead":"yes","reportsAll":1})");
    f.store->setString("session_role_matrix", "{}");
    test::run(f.session.hydrate(f.store));

    EXPECT_EQ(f.session.clinicId, QStringLiteral("clinic-1"));
    EXPECT_EQ(f.session.userId, QStringLiteral("user-1"));
    EXPECT_EQ(f.session.role, UserRole::manager);
    EXPECT_EQ(f.session.clinicName, QStringLiteral("Old Name"));
    EXPECT_EQ(f.session.region, QStringLiteral("ir"));
    EXPECT_TRUE(f.session.isProvider);
    EXPECT_EQ(f.session.providerId, QStringLiteral("prov-1"));
    EXPECT_EQ(f.session.memberStatus, MemberStatus::invited);
    EXPECT_TRUE(f.session.hasDoctorLinks); // implied by the stored doctors
    EXPECT_EQ(f.session.capabilities, (CapabilityMap{{"rxSign", true}}));
    ASSERT_TRUE(f.session.roleMatrix.has_value());
    EXPECT_TRUE(f.session.roleMatrix->isEmpty());
    EXPECT_EQ(f.bumps, 0);
}

TEST(ClinicSession, HydrateEdgeCases)
{
    {
        Fixture f; // nothing stored
        test::run(f.session.hydrate(f.store));
        EXPECT_FALSE(f.session.hasDoctorLinks);
        EXPECT_FALSE(f.session.roleMatrix.has_value());
        EXPECT_TRUE(f.session.capabilities.isEmpty());
        EXPECT_TRUE(f.session.clinicId.isEmpty());
    }
    {
        Fixture f;
        f.store->setString("session_clinic_id", "");
        f.store->setString("session_user_id", "");
        f.store->setString("session_capabilities", "{broken");
        f.store->setStringList("session_assigned_doctor_ids", {});
        test::run(f.session.hydrate(f.store));
        EXPECT_TRUE(f.session.clinicId.isEmpty());
        EXPECT_FALSE(f.session.userId.has_value());
        EXPECT_TRUE(f.session.capabilities.isEmpty());
        EXPECT_FALSE(f.session.hasDoctorLinks);
    }
    {
        Fixture f; // a stored false flag wins over the doctor list
        f.store->setStringList("session_assigned_doctor_ids", {"prov-2"});
        f.store->setBool("session_has_doctor_links", false);
        test::run(f.session.hydrate(f.store));
        EXPECT_FALSE(f.session.hasDoctorLinks);
        EXPECT_TRUE(f.session.isScoped());
    }
}

TEST(Capabilities, ParseKeepsOnlyTrueAndFalse)
{
    const struct {
        QJsonValue input;
        CapabilityMap expected;
    } cases[] = {
        {QJsonValue(obj(R"({"a":true,"b":false,"c":"true","d":1,"e":null})")), {{"a", true}, {"b", false}}},
        {QJsonValue(QStringLiteral(R"({"a":false})")), {{"a", false}}},
        {QJsonValue(QStringLiteral("{not json")), {}},
        {QJsonValue(QStringLiteral("[true]")), {}},
        {QJsonValue(QStringLiteral("")), {}},
        {QJsonValue(QJsonArray{true}), {}},
        {QJsonValue(3), {}},
        {QJsonValue(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseCapabilities(c.input), c.expected) << QJsonDocument(QJsonArray{c.input}).toJson().toStdString();

    EXPECT_TRUE(capabilitiesEqual({{"a", true}}, {{"a", true}}));
    EXPECT_FALSE(capabilitiesEqual({{"a", true}}, {{"a", false}}));
    EXPECT_FALSE(capabilitiesEqual({{"a", true}}, {{"b", true}}));
    EXPECT_FALSE(capabilitiesEqual({{"a", true}}, {{"a", true}, {"b", true}}));
}

TEST(ClinicSession, DerivedAnswers)
{
    ClinicSession s;
    for (const auto &[id, real] : std::initializer_list<std::pair<const char *, bool>>{
             {"", false}, {"pending:abc", false}, {"clinic-1", true}, {"xpending:", true}}) {
        s.clinicId = QString::fromLatin1(id);
        EXPECT_EQ(s.hasRealClinic(), real) << id;
    }

    s.role = UserRole::receptionist;
    EXPECT_FALSE(s.isAdmin());
    s.isOwner = true;
    EXPECT_TRUE(s.isAdmin());
    s.isOwner = false;
    for (UserRole r : {UserRole::owner, UserRole::manager}) {
        s.role = r;
        EXPECT_TRUE(s.isAdmin());
    }

    const std::optional<QString> ids[] = {std::nullopt, QString(), QStringLiteral("prov-2"), QStringLiteral(" prov-2 "),
                                          QStringLiteral("prov-9")};
    // unscoped: everyone
    for (const auto &id : ids)
        EXPECT_TRUE(s.scopeAllows(id));
    // scoped with doctors that have no provider: no one
    s.hasDoctorLinks = true;
    for (const auto &id : ids)
        EXPECT_FALSE(s.scopeAllows(id));
    // scoped to prov-2
    s.assignedDoctorIds = {QStringLiteral("prov-2")};
    const bool expected[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.scopeAllows(ids[i]), expected[i])
            << "provider " << (ids[i] ? "\"" + ids[i]->toStdString() + "\"" : std::string("none"));
}

TEST(ClinicSession, LoadRefreshesFromTheBackendAndPersists)
{
    Fixture f;
    f.storeSignedIn();
    f.backendRows();
    test::run(f.session.hydrate(f.store));
    test::run(f.session.load());

    EXPECT_EQ(f.backend->calls,
              (QStringList{"profile:user-1", "clinic:clinic-1", "member:user-1@clinic-1", "links:m-1",
                           "doctors:m-2,m-3,m-4"}));
    EXPECT_EQ(f.session.role, UserRole::assistant); // the membership row wins over the profile
    EXPECT_TRUE(f.session.mustChangePassword);
    EXPECT_EQ(f.session.clinicName, QStringLiteral("Smile Dental"));
    EXPECT_FALSE(f.session.isProvider);
    EXPECT_EQ(f.session.providerId, QStringLiteral("prov-9"));
    EXPECT_EQ(f.session.capabilities, (CapabilityMap{{"imagingWrite", false}, {"reportsAll", true}}));
    EXPECT_TRUE(f.session.hasDoctorLinks);
    EXPECT_EQ(f.session.assignedDoctorIds, (QStringList{"prov-2", "prov-3"}));
    EXPECT_EQ(f.bumps, 1);

    EXPECT_EQ(f.store->getString("session_role"), QStringLiteral("assistant"));
    EXPECT_EQ(f.store->getString("session_provider_id"), QStringLiteral("prov-9"));
    EXPECT_EQ(f.store->getStringList("session_assigned_doctor_ids"), (QStringList{"prov-2", "prov-3"}));
    EXPECT_EQ(f.store->getString("session_capabilities"), QStringLiteral(R"({"imagingWrite":false,"reportsAll":true})"));
    EXPECT_EQ(f.store->getBool("session_must_change_password"), true);
    EXPECT_FALSE(f.store->containsKey("session_role_matrix"));
    EXPECT_EQ(linesOf("ClinicSession"),
              QStringList{"clinic=clinic-1 role=assistant owner=false provider=false status=active scoped=2 "
                          "hasRealClinic=true"});

    // a reload that finds no doctor links drops the scope
    f.backend->linkRows.clear();
    test::run(f.session.load());
    EXPECT_FALSE(f.session.hasDoctorLinks);
    EXPECT_TRUE(f.session.assignedDoctorIds.isEmpty());
    EXPECT_EQ(f.bumps, 2);
}

TEST(ClinicSession, LoadOfflineKeepsTheHydratedMembership)
{
    Fixture f;
    f.storeSignedIn();
    f.backendRows();
    f.backend->failing = {"profile"};
    test::run(f.session.hydrate(f.store));
    const auto before = f.store->keys();
    test::run(f.session.load());

    EXPECT_EQ(f.session.role, UserRole::dentist);
    EXPECT_EQ(f.session.clinicName, QStringLiteral("Old Name"));
    EXPECT_EQ(f.session.capabilities, (CapabilityMap{{"rxSign", true}}));
    EXPECT_EQ(f.bumps, 0);
    EXPECT_EQ(f.store->keys(), before);
    EXPECT_EQ(linesOf("ClinicSession"), QStringList{"Could not load session (offline?): Bad state: connection refused"});
}

TEST(ClinicSession, LoadSignedOutOrWithoutABackendChangesNothing)
{
    Fixture f;
    f.backend->user.reset();
    test::run(f.session.hydrate(f.store));
    test::run(f.session.load());
    EXPECT_TRUE(f.backend->calls.isEmpty());
    EXPECT_FALSE(f.session.userId.has_value());
    EXPECT_TRUE(f.store->keys().isEmpty());
    EXPECT_EQ(f.bumps, 0);

    ClinicSession unbound;
    test::run(unbound.load());
    EXPECT_EQ(unbound.revision().value(), 0);

    // a backend in the registry is used when none was given
    f.backend->user = QStringLiteral("user-7");
    sl().registerSingleton<ClinicSessionBackend>(f.backend);
    test::run(unbound.load());
    EXPECT_EQ(f.backend->calls.value(0), QStringLiteral("profile:user-7"));
    EXPECT_EQ(unbound.userId, QStringLiteral("user-7"));
}

TEST(ClinicSession, ProfileWithoutAClinicKeepsTheHydratedOne)
{
    for (const char *profile : {R"({"id":"user-1","must_change_password":true})", R"({"id":"user-1","clinic_id":""})"}) {
        Fixture f;
        f.storeSignedIn();
        f.store->setBool("session_must_change_password", true);
        f.backendRows();
        f.backend->profileRow = obj(profile);
        test::run(f.session.hydrate(f.store));
        test::run(f.session.load());
        EXPECT_EQ(f.session.clinicId, QStringLiteral("clinic-1")) << profile;
        EXPECT_EQ(f.session.mustChangePassword, QByteArray(profile).contains("true")) << profile;
        EXPECT_EQ(f.bumps, 1);
    }
    {
        Fixture f; // no profile row at all
        f.storeSignedIn();
        f.store->setBool("session_must_change_password", true);
        f.backendRows();
        f.backend->profileRow.reset();
        test::run(f.session.hydrate(f.store));
        test::run(f.session.load());
        EXPECT_EQ(f.session.clinicId, QStringLiteral("clinic-1"));
        EXPECT_FALSE(f.session.mustChangePassword);
    }
}

TEST(ClinicSession, ProfileValueOfTheWrongTypeIsALoadFailure)
{
    for (const char *profile :
         {R"({"clinic_id":42})", R"({"clinic_id":"clinic-1","must_change_password":"yes"})", R"({"role":["owner"]})"}) {
        AppLogger::resetForTests();
        Fixture f;
        f.storeSignedIn();
        f.backendRows();
        f.backend->profileRow = obj(profile);
        test::run(f.session.hydrate(f.store));
        test::run(f.session.load());
        EXPECT_EQ(f.bumps, 0) << profile;
        EXPECT_EQ(f.session.role, UserRole::dentist) << profile;
        ASSERT_EQ(linesOf("ClinicSession").size(), 1) << linesOf("ClinicSession").join("|").toStdString();
        EXPECT_TRUE(linesOf("ClinicSession").first().startsWith("Could not load session (offline?): ")) << profile;
    }
}

TEST(ClinicSession, PendingClinicReadsOnlyTheProfile)
{
    Fixture f;
    f.backendRows();
    f.backend->profileRow = obj(R"({"clinic_id":"pending:req-1","role":"owner"})");
    test::run(f.session.hydrate(f.store));
    test::run(f.session.load());
    EXPECT_EQ(f.backend->calls, QStringList{"profile:user-1"});
    EXPECT_EQ(f.session.clinicId, QStringLiteral("pending:req-1"));
    EXPECT_EQ(f.session.role, UserRole::owner);
    EXPECT_EQ(f.store->getString("session_clinic_id"), QStringLiteral("pending:req-1"));
    EXPECT_TRUE(linesOf("ClinicSession").value(0).endsWith("hasRealClinic=false"));
}

TEST(ClinicSession, FailedClinicOrMembershipReadsDoNotStopTheLoad)
{
    {
        Fixture f;
        f.storeSignedIn();
        f.backendRows();
        f.backend->failing = {"clinic"};
        test::run(f.session.hydrate(f.store));
        test::run(f.session.load());
        EXPECT_EQ(f.session.clinicName, QStringLiteral("Old Name"));
        EXPECT_EQ(f.session.role, UserRole::assistant); // the membership still loaded
        EXPECT_EQ(f.bumps, 1);
    }
    for (const char *failing : {"member", "links"}) {
        Fixture f;
        f.storeSignedIn();
        f.backendRows();
        f.backend->failing = {QString::fromLatin1(failing)};
        test::run(f.session.hydrate(f.store));
        test::run(f.session.load());
        EXPECT_EQ(f.session.clinicName, QStringLiteral("Smile Dental"));
        EXPECT_FALSE(f.session.hasDoctorLinks) << failing;
        EXPECT_EQ(f.bumps, 1) << failing;
        EXPECT_TRUE(linesOf("ClinicSession").value(0).startsWith("clinic=clinic-1")) << failing;
    }
    {
        Fixture f; // a membership read that fails leaves the hydrated rights
        f.storeSignedIn();
        f.backendRows();
        f.backend->failing = {"member"};
        test::run(f.session.hydrate(f.store));
        test::run(f.session.load());
        EXPECT_EQ(f.session.capabilities, (CapabilityMap{{"rxSign", true}}));
        EXPECT_EQ(f.session.providerId, QStringLiteral("prov-1"));
        EXPECT_EQ(f.session.memberStatus, MemberStatus::active);
    }
}

TEST(ClinicSession, AMemberRemovedFromTheClinicLosesTheStoredRights)
{
    Fixture f;
    f.storeSignedIn();
    f.store->setBool("session_is_owner", true);
    f.backendRows();
    f.backend->memberRow.reset();
    test::run(f.session.hydrate(f.store));
    test::run(f.session.load());
    EXPECT_FALSE(f.session.isOwner);
    EXPECT_FALSE(f.session.isProvider);
    EXPECT_FALSE(f.session.providerId.has_value());
    EXPECT_TRUE(f.session.capabilities.isEmpty());
    EXPECT_EQ(f.session.memberStatus, MemberStatus::disabled);
    EXPECT_EQ(f.store->getString("session_member_status"), QStringLiteral("disabled"));
    EXPECT_EQ(f.store->getString("session_capabilities"), QStringLiteral("{}"));
    EXPECT_EQ(f.bumps, 1);
}

TEST(ClinicSession, MembershipDefaultsForMissingColumns)
{
    Fixture f;
    f.storeSignedIn();
    f.store->setString("session_member_status", "invited");
    f.backendRows();
    f.backend->memberRow = obj(R"({"id":"m-1","provider_id":"   "})");
    test::run(f.session.hydrate(f.store));
    test::run(f.session.load());
    EXPECT_EQ(f.session.role, UserRole::manager); // from the profile: the row has no role
    EXPECT_FALSE(f.session.isProvider);
    EXPECT_FALSE(f.session.providerId.has_value());
    EXPECT_EQ(f.session.memberStatus, MemberStatus::active);
    EXPECT_FALSE(f.store->containsKey("session_provider_id"));
}

TEST(ClinicSession, ClearRemovesEveryKeyAndKeepsTheStore)
{
    Fixture f;
    f.storeSignedIn();
    f.backendRows();
    f.store->setString("app_locale", "fa");
    test::run(f.session.hydrate(f.store));
    test::run(f.session.load());
    test::run(f.session.setRoleMatrix(CapabilityMap{{"labWork", true}}));
    EXPECT_EQ(sessionKeys(*f.store).size(), 14);
    const int before = f.bumps;

    test::run(f.session.clear());
    EXPECT_EQ(f.bumps, before + 1);
    EXPECT_TRUE(sessionKeys(*f.store).isEmpty());
    EXPECT_TRUE(f.store->containsKey("app_locale"));
    EXPECT_TRUE(f.session.clinicId.isEmpty());
    EXPECT_FALSE(f.session.userId.has_value());
    EXPECT_EQ(f.session.role, UserRole::receptionist);
    EXPECT_EQ(f.session.region, QStringLiteral("global"));
    EXPECT_FALSE(f.session.roleMatrix.has_value());
    EXPECT_TRUE(f.session.assignedDoctorIds.isEmpty());

    // still bound: the next change is written again, every key but the absent ones
    EXPECT_TRUE(
        test::run(f.session.adoptOwnMembership({}, true, false, std::nullopt, UserRole::owner, MemberStatus::active)));
    QStringList expected = kAllKeys;
    expected.removeAll("session_user_id");
    expected.removeAll("session_provider_id");
    expected.removeAll("session_role_matrix");
    QStringList written = sessionKeys(*f.store);
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(f.store->getString("session_capabilities"), QStringLiteral("{}"));
    EXPECT_EQ(f.store->getString("session_clinic_id"), QString());
}

TEST(ClinicSession, AdoptOwnMembershipOnlyActsOnAChange)
{
    Fixture f;
    f.storeSignedIn();
    test::run(f.session.hydrate(f.store));
    f.store->remove("session_provider_id");
    f.session.providerId.reset();

    // the same values, a blank provider id counting as none
    EXPECT_FALSE(test::run(f.session.adoptOwnMembership({{"rxSign", true}}, false, true, QStringLiteral("   "),
                                                        UserRole::dentist, MemberStatus::active)));
    EXPECT_EQ(f.bumps, 0);
    EXPECT_FALSE(f.store->containsKey("session_provider_id"));
    EXPECT_TRUE(linesOf("ClinicSession").isEmpty());

    EXPECT_TRUE(test::run(f.session.adoptOwnMembership({{"rxSign", false}}, false, true, std::nullopt,
                                                       UserRole::dentist, MemberStatus::active)));
    EXPECT_EQ(f.bumps, 1);
    EXPECT_EQ(f.store->getString("session_capabilities"), QStringLiteral(R"({"rxSign":false})"));

    EXPECT_TRUE(test::run(f.session.adoptOwnMembership({{"rxSign", false}}, true, true, QStringLiteral(" prov-5 "),
                                                       UserRole::owner, MemberStatus::disabled)));
    EXPECT_EQ(f.session.providerId, QStringLiteral("prov-5"));
    EXPECT_EQ(f.store->getString("session_member_status"), QStringLiteral("disabled"));
    EXPECT_EQ(linesOf("ClinicSession"),
              (QStringList{"own membership row synced: role=dentist owner=false provider=true status=active",
                           "own membership row synced: role=owner owner=true provider=true status=disabled"}));
}

TEST(ClinicSession, AdoptDoctorScopeNormalisesTheIds)
{
    Fixture f;
    test::run(f.session.hydrate(f.store));
    test::run(f.session.adoptDoctorScope(true, {" a", "a ", "", "b"}));
    EXPECT_EQ(f.session.assignedDoctorIds, (QStringList{"a", "b"}));
    EXPECT_EQ(f.store->getStringList("session_assigned_doctor_ids"), (QStringList{"a", "b"}));
    EXPECT_EQ(f.store->getBool("session_has_doctor_links"), true);
    EXPECT_EQ(f.bumps, 1);

    test::run(f.session.adoptDoctorScope(true, {" a", "a ", "", "b"}));
    EXPECT_EQ(f.bumps, 1);
    test::run(f.session.adoptDoctorScope(true, {"b", "a"})); // order matters
    EXPECT_EQ(f.bumps, 2);
    test::run(f.session.adoptDoctorScope(false, {"b", "a"}));
    EXPECT_EQ(f.bumps, 3);
}

TEST(ClinicSession, RoleMatrixWritesOnlyItsKey)
{
    Fixture f;
    test::run(f.session.hydrate(f.store));
    test::run(f.session.setRoleMatrix(std::nullopt));
    EXPECT_EQ(f.bumps, 0);

    test::run(f.session.setRoleMatrix(CapabilityMap{{"rxSign", false}}));
    EXPECT_EQ(f.bumps, 1);
    EXPECT_EQ(sessionKeys(*f.store), QStringList{"session_role_matrix"});
    EXPECT_EQ(f.store->getString("session_role_matrix"), QStringLiteral(R"({"rxSign":false})"));

    test::run(f.session.setRoleMatrix(CapabilityMap{{"rxSign", false}}));
    EXPECT_EQ(f.bumps, 1);
    test::run(f.session.setRoleMatrix(CapabilityMap{}));
    EXPECT_EQ(f.bumps, 2);
    EXPECT_EQ(f.store->getString("session_role_matrix"), QStringLiteral("{}"));
    test::run(f.session.setRoleMatrix(std::nullopt));
    EXPECT_EQ(f.bumps, 3);
    EXPECT_FALSE(f.store->containsKey("session_role_matrix"));
}

TEST(ClinicSession, WithoutAStoreChangesStayInMemoryButAreAnnounced)
{
    Fixture f; // never hydrated
    EXPECT_TRUE(
        test::run(f.session.adoptOwnMembership({}, true, false, std::nullopt, UserRole::owner, MemberStatus::active)));
    test::run(f.session.adoptDoctorScope(true, {"a"}));
    test::run(f.session.setRoleMatrix(CapabilityMap{{"a", true}}));
    test::run(f.session.persistMustChange());
    EXPECT_EQ(f.bumps, 3);
    EXPECT_TRUE(f.session.isOwner);

    test::run(f.session.hydrate(f.store));
    f.session.mustChangePassword = true;
    test::run(f.session.persistMustChange());
    EXPECT_EQ(f.store->getBool("session_must_change_password"), true);
    EXPECT_EQ(f.bumps, 3);
    EXPECT_EQ(f.session.bumpRevision(), 3);
    EXPECT_EQ(f.session.revision().value(), 4);
}

TEST(ClinicSession, AFailedSaveReachesTheCallerButNotTheLoad)
{
    const QString blocker = QDir(test::testHome()).filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Fixture f;
    f.backendRows();
    test::run(f.session.hydrate(test::run(PreferencesStore::open(blocker + "/prefs.json"))));
    EXPECT_THROW(
        test::run(f.session.adoptOwnMembership({}, true, false, std::nullopt, UserRole::owner, MemberStatus::active)),
        PreferenceWriteFailed);
    EXPECT_TRUE(f.session.isOwner); // the field already holds the new value

    test::run(f.session.load());
    EXPECT_TRUE(linesOf("ClinicSession").last().startsWith("Could not load session (offline?): "));
}
