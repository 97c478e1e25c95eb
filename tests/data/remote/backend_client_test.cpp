#include "core/logging/app_logger.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/datasources/remote/client_config_datasource.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/remote/standin_fixture.h"
#include "domain/entities/auth_flow_exception.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

template <class F>
std::exception_ptr failureOf(F &&f)
{
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

SupabaseAuthRepositoryImpl repositoryFor(SupabaseClient &client,
                                         std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory())
{
    return SupabaseAuthRepositoryImpl(
        std::make_shared<DaroIdentityStrategy>(prefs, DaroIdentityStrategy::Resolver{}, &client), {}, &client);
}

} // namespace

TEST(BackendAuth, SignUpCodeSignInRefreshPasswordChangeAndSignOutReachTheListener)
{
    test::Standin standin;
    auto c = standin.client();
    QList<AuthChangeEvent> events;
    auto sub = c.client->auth().onAuthStateChange().listen([&](const AuthState &s) { events << s.event; });
    auto repo = repositoryFor(*c.client);

    const User created =
        test::run(repo.signUp(QStringLiteral("nika@example.com"), QStringLiteral("first-pass"), QStringLiteral("Nika")));
    EXPECT_EQ(created.displayName, QStringLiteral("Nika"));
    EXPECT_FALSE(repo.isLoggedIn()); // no session until the code is confirmed

    const QString code = standin.lastMailedCode(QStringLiteral("nika@example.com"));
    ASSERT_EQ(code.size(), 6);
    const User verified = test::run(repo.verifyEmailCode(QStringLiteral("nika@example.com"), code));
    EXPECT_EQ(verified.id, created.id);
    EXPECT_EQ(verified.displayName, QStringLiteral("Nika")); // from the profile row
    EXPECT_TRUE(repo.isLoggedIn());

    const QString before = c.client->auth().currentSession()->accessToken;
    const AuthSession refreshed = test::run(c.client->auth().refreshSession());
    EXPECT_NE(refreshed.accessToken, before);

    test::run(repo.changeOwnPassword(QStringLiteral("second-pass")));
    test::run(repo.logout());
    EXPECT_FALSE(repo.isLoggedIn());
    EXPECT_FALSE(c.secure->entries().contains(SecureLocalStorage::kSessionKey));

    const User again = test::run(repo.login(QStringLiteral("  nika@example.com "), QStringLiteral("second-pass")));
    EXPECT_EQ(again.id, created.id);
    test::waitUntil([&] { return events.size() >= 6; });
    EXPECT_EQ(events,
              (QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn,
                                      AuthChangeEvent::tokenRefreshed, AuthChangeEvent::userUpdated,
                                      AuthChangeEvent::signedOut, AuthChangeEvent::signedIn}));
}

TEST(BackendAuth, UserNameSignInResolvesOnceAndTheSessionIsRestoredAtTheNextStart)
{
    test::Standin standin;
    auto prefs = PreferencesStore::inMemory();
    auto first = standin.client();
    auto repo = repositoryFor(*first.client, prefs);
    const User owner = test::run(repo.login(QStringLiteral(" Owner "), standin.demoPassword(QStringLiteral("owner"))));
    EXPECT_EQ(owner.displayName, QStringLiteral("Dr. Sara Rahimi"));
    EXPECT_EQ(prefs->getString(DaroIdentityStrategy::kCacheKey),
              QStringLiteral(R"({"owner":"owner@members.orvik.local"})"));

    // the next start, with the same secure storage
    auto second = standin.client(Clock::system(), first.secure);
    ASSERT_TRUE(second.client->auth().currentSession());
    std::optional<AuthState> initial;
    auto sub = second.client->auth().onAuthStateChange().listen([&](const AuthState &s) { initial = s; });
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->event, AuthChangeEvent::initialSession);
    EXPECT_EQ(initial->session->user.id, owner.id);
    const auto current = test::run(repositoryFor(*second.client).getCurrentUser());
    EXPECT_EQ(current->id, owner.id);
}

TEST(BackendAuth, ErrorsMapToTheTextsTheScreensShow)
{
    test::Standin standin;
    auto c = standin.client();
    auto prefs = PreferencesStore::inMemory();
    auto repo = repositoryFor(*c.client, prefs);

    auto text = [](std::exception_ptr e) { return errorText(e); };
    // wrong password: the auth service's own message; the cached name is dropped
    auto wrong = failureOf([&] { test::run(repo.login(QStringLiteral("owner"), QStringLiteral("nope-nope"))); });
    EXPECT_EQ(text(wrong), QStringLiteral("Exception: Invalid login credentials"));
    EXPECT_FALSE(prefs->getString(DaroIdentityStrategy::kCacheKey)->contains(QStringLiteral("owner")));
    // an unknown user name: the resolver's text stays in the log
    EXPECT_EQ(text(failureOf([&] { test::run(repo.login(QStringLiteral("ghost"), QStringLiteral("x"))); })),
              QStringLiteral("Exception: An unexpected error occurred. Please try again."));
    // an existing address signs up to nothing
    auto taken = failureOf([&] {
        test::run(
            repo.signUp(QStringLiteral("owner@members.orvik.local"), QStringLiteral("whatever1"), QStringLiteral("X")));
    });
    try {
        std::rethrow_exception(taken);
    } catch (const AuthFlowException &e) {
        EXPECT_EQ(e.kind(), AuthFlowErrorKind::emailAlreadyRegistered);
    }
    // the region offers no e-mail reset
    EXPECT_EQ(text(failureOf([&] { test::run(repo.sendPasswordResetCode(QStringLiteral("a@b.c"))); })),
              QStringLiteral("Exception: Email reset is not available in this region. Use a recovery code."));
    // recovery codes: a wrong one is general, the right one works
    EXPECT_EQ(text(failureOf([&] {
                  test::run(repo.resetWithRecoveryCode(QStringLiteral("owner"), QStringLiteral("WRONG"),
                                                       QStringLiteral("new-pass-1")));
              })),
              QStringLiteral("Exception: An unexpected error occurred. Please try again."));
    test::run(repo.resetWithRecoveryCode(QStringLiteral(" OWNER "), standin.demoRecoveryCode(QStringLiteral("owner")),
                                         QStringLiteral("new-pass-1")));
    EXPECT_NO_THROW(test::run(repo.login(QStringLiteral("owner"), QStringLiteral("new-pass-1"))));

    // nothing listening: a connection failure naming the host
    SupabaseConfig config;
    config.url = QStringLiteral("http://127.0.0.1:1");
    config.anonKey = standin.anonKey();
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    SupabaseClient offline(config);
    auto offlineRepo = repositoryFor(offline);
    try {
        test::run(offlineRepo.login(QStringLiteral("a@b.c"), QStringLiteral("x")));
        ADD_FAILURE();
    } catch (const AuthFlowException &e) {
        EXPECT_EQ(e.kind(), AuthFlowErrorKind::connectionFailed);
        EXPECT_EQ(e.host(), QStringLiteral("127.0.0.1"));
    }
}

TEST(BackendRest, AMemberOfOneClinicCannotReachAnotherClinicsRowsThroughAnyVerb)
{
    test::Standin standin;
    auto owner = standin.client();
    test::run(repositoryFor(*owner.client).login(QStringLiteral("owner"), standin.demoPassword(QStringLiteral("owner"))));
    const QString clinicA = test::run(owner.client->from(QStringLiteral("clinic_members")).select().get())
                                .first()
                                .toObject()
                                .value(QStringLiteral("clinic_id"))
                                .toString();
    test::run(owner.client->from(QStringLiteral("patients"))
                  .upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("p-a"), QStringLiteral("clinic_id"), clinicA,
                                     QStringLiteral("name"), QStringLiteral("Ada"), QStringLiteral("first_name"),
                                     QStringLiteral("Ada"), QStringLiteral("last_name"), QStringLiteral("Lovelace"),
                                     QStringLiteral("created_at"), QStringLiteral("2000-01-01T00:00:00.000Z"),
                                     QStringLiteral("updated_at"), QStringLiteral("2000-01-01T00:00:00.000Z"))));
    const auto stored = test::run(
        owner.client->from(QStringLiteral("patients")).select().eq(QStringLiteral("id"), QStringLiteral("p-a")).maybeSingle());
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->value(QStringLiteral("updated_at")).toString(),
              QStringLiteral("2000-01-01T00:00:00.000Z")); // server-stamped

    // another person with a clinic of their own
    auto other = standin.client();
    auto otherRepo = repositoryFor(*other.client);
    test::run(otherRepo.signUp(QStringLiteral("b@example.com"), QStringLiteral("b-password"), QStringLiteral("B")));
    test::run(otherRepo.verifyEmailCode(QStringLiteral("b@example.com"),
                                        standin.lastMailedCode(QStringLiteral("b@example.com"))));
    const QString clinicB = test::run(CreateClinicDatasource(other.client.get()).create(QStringLiteral("Clinic B")));
    ASSERT_FALSE(clinicB.isEmpty());

    auto patients = [&] { return other.client->from(QStringLiteral("patients")); };
    EXPECT_TRUE(test::run(patients().select().get()).isEmpty());
    EXPECT_TRUE(test::run(patients().select().eq(QStringLiteral("id"), QStringLiteral("p-a")).get()).isEmpty());
    auto refusedCode = [](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const RestException &r) {
            return r.code();
        } catch (...) {
            return QStringLiteral("other");
        }
    };
    // writing into clinic A, or taking over A's row id from clinic B
    EXPECT_EQ(refusedCode(failureOf([&] {
                  test::run(patients().insert(
                      jsonBodyOf(QStringLiteral("id"), QStringLiteral("p-x"), QStringLiteral("clinic_id"), clinicA)));
              })),
              QStringLiteral("42501"));
    EXPECT_EQ(refusedCode(failureOf([&] {
                  test::run(patients().upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("p-a"),
                                                         QStringLiteral("clinic_id"), clinicB, QStringLiteral("name"),
                                                         QStringLiteral("Mallory"))));
              })),
              QStringLiteral("42501"));
    test::run(patients()
                  .eq(QStringLiteral("id"), QStringLiteral("p-a"))
                  .update(jsonBodyOf(QStringLiteral("name"), QStringLiteral("Mallory"))));
    test::run(patients().eq(QStringLiteral("id"), QStringLiteral("p-a")).remove());
    const auto after = test::run(
        owner.client->from(QStringLiteral("patients")).select().eq(QStringLiteral("id"), QStringLiteral("p-a")).maybeSingle());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
    // server-kept tables stay read-only
    EXPECT_EQ(refusedCode(failureOf([&] {
                  test::run(other.client->from(QStringLiteral("client_config"))
                                .upsert(jsonBodyOf(QStringLiteral("id"), QStringLiteral("sentry_dsn"),
                                                   QStringLiteral("value"), QStringLiteral("x"))));
              })),
              QStringLiteral("42501"));
}

TEST(BackendRest, KeysetFiltersWithQuotedValuesAndOrderArePassedThrough)
{
    test::Standin standin;
    auto owner = standin.client();
    test::run(repositoryFor(*owner.client).login(QStringLiteral("owner"), standin.demoPassword(QStringLiteral("owner"))));
    const QString clinic = test::run(owner.client->from(QStringLiteral("clinic_members")).select().get())
                               .first()
                               .toObject()
                               .value(QStringLiteral("clinic_id"))
                               .toString();
    QJsonArray rows;
    for (const char *id : {"b", "a,\"c\"", "c"})
        rows.append(QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("clinic_id"), clinic}});
    test::run(owner.client->from(QStringLiteral("notes")).upsert(jsonBytes(rows)));
    const QJsonArray all = test::run(owner.client->from(QStringLiteral("notes"))
                                         .select()
                                         .order(QStringLiteral("updated_at"), true, true)
                                         .order(QStringLiteral("id"), true, true)
                                         .get());
    ASSERT_EQ(all.size(), 3);
    const QString u = all.at(1).toObject().value(QStringLiteral("updated_at")).toString();
    const QString i = all.at(1).toObject().value(QStringLiteral("id")).toString();
    const QString body = QStringLiteral("updated_at.gt.%1,and(updated_at.eq.%1,id.gt.%2)")
                             .arg(RestQuery::quoteValue(u), RestQuery::quoteValue(i));
    const QJsonArray page = test::run(owner.client->from(QStringLiteral("notes"))
                                          .select()
                                          .orFilter(body)
                                          .order(QStringLiteral("updated_at"))
                                          .limit(500)
                                          .get());
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page.first().toObject().value(QStringLiteral("id")), all.at(2).toObject().value(QStringLiteral("id")));
    const QJsonArray listed = test::run(owner.client->from(QStringLiteral("notes"))
                                            .select(QStringLiteral("id"))
                                            .in(QStringLiteral("id"), {QStringLiteral("a,\"c\""), QStringLiteral("c")})
                                            .get());
    EXPECT_EQ(listed.size(), 2);
}

TEST(BackendFunctions, ClinicJoinDeviceProceduresAndClientConfigAgainstTheStandin)
{
    test::Standin standin;
    auto owner = standin.client();
    test::run(repositoryFor(*owner.client).login(QStringLiteral("owner"), standin.demoPassword(QStringLiteral("owner"))));
    const FunctionResponse invite = test::run(owner.client->invoke(
        QStringLiteral("create-invitation"),
        jsonBodyOf(QStringLiteral("role"), QStringLiteral("assistant"), QStringLiteral("is_provider"), false,
                   QStringLiteral("provider_id"), QJsonValue(), QStringLiteral("doctor_member_id"), QJsonValue(),
                   QStringLiteral("display_name"), QStringLiteral("Leyla"), QStringLiteral("contact_phone"),
                   QJsonValue())));
    const QString code = invite.data.toObject().value(QStringLiteral("code")).toString();
    ASSERT_EQ(code.size(), 8);

    auto joiner = standin.client();
    auto repo = repositoryFor(*joiner.client);
    test::run(repo.signUp(QStringLiteral("leyla@example.com"), QStringLiteral("leyla-pass"), QStringLiteral("Leyla")));
    test::run(repo.verifyEmailCode(QStringLiteral("leyla@example.com"),
                                   standin.lastMailedCode(QStringLiteral("leyla@example.com"))));
    CreateClinicDatasource clinics(joiner.client.get());
    auto joinCode = [&](const QString &c) {
        try {
            test::run(clinics.joinWithCode(c));
            return QStringLiteral("joined");
        } catch (const JoinClinicException &e) {
            return e.code();
        }
    };
    EXPECT_EQ(joinCode(QStringLiteral("ZZZZZZZZ")), QStringLiteral("invalid_or_expired"));
    EXPECT_EQ(joinCode(code), QStringLiteral("joined"));
    EXPECT_EQ(joinCode(code), QStringLiteral("invalid_or_expired")); // used up

    // the joined assistant may not manage devices; the owner may, with the exact parameters
    const QJsonArray members = test::run(owner.client->from(QStringLiteral("clinic_members")).select().get());
    const QString clinic = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    DeviceAdminDatasource assistantDevices(
        {}, [clinic] { return std::optional<QString>(clinic); }, joiner.client.get());
    try {
        test::run(assistantDevices.revokeDevice(QStringLiteral("no-such-row")));
        ADD_FAILURE();
    } catch (const MemberAdminException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("not_found")); // device_not_found, normalised
    }
    int syncs = 0;
    DeviceAdminDatasource ownerDevices([&] { ++syncs; }, [clinic] { return std::optional<QString>(clinic); },
                                       owner.client.get());
    EXPECT_TRUE(test::run(ownerDevices.fetchClinicDevices()).isEmpty());
    EXPECT_EQ(syncs, 0);

    const auto config = test::run(ClientConfigDatasource(owner.client.get()).fetch());
    EXPECT_EQ(config.value(QStringLiteral("crash_reports_enabled")), QStringLiteral("false"));
    EXPECT_TRUE(config.contains(QStringLiteral("sentry_dsn")));
}

TEST(BackendTimeouts, AHangingEndpointEndsAsTimeoutAtTheCallsLimits)
{
    test::SilentServer silent;
    FakeClock clock;
    SupabaseConfig config;
    config.url = silent.url();
    config.anonKey = QStringLiteral("anon");
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    config.clock = &clock;
    SupabaseClient client(config);

    // the team call aborts its request at 20 s
    QTimer::singleShot(200, [&] { clock.advance(20s); });
    try {
        std::function<QCoro::Task<FunctionResponse>(AbortSignalPtr)> request = [&](AbortSignalPtr abort) {
            RequestOptions o;
            o.abort = abort;
            return client.invoke(QStringLiteral("manage-member"),
                                 jsonBodyOf(QStringLiteral("action"), QStringLiteral("list_pending")), o);
        };
        test::run(runTeamCall<FunctionResponse>(request, clock));
        ADD_FAILURE();
    } catch (const MemberAdminException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("timeout"));
        EXPECT_TRUE(e.needsConnection());
    }
    // a request that ignores its abort signal is given up at 22 s
    QTimer::singleShot(100, [&] { clock.advance(20s); });
    QTimer::singleShot(300, [&] { clock.advance(2s); });
    try {
        std::function<QCoro::Task<int>(AbortSignalPtr)> deaf = [&](AbortSignalPtr) -> QCoro::Task<int> {
            co_await clock.sleep(std::chrono::hours(1));
            co_return 1;
        };
        test::run(runTeamCall<int>(deaf, clock));
        ADD_FAILURE();
    } catch (const MemberAdminException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("timeout"));
    }
    // the client configuration gives {} after 8 s
    QTimer::singleShot(200, [&] { clock.advance(8s); });
    EXPECT_TRUE(test::run(ClientConfigDatasource(&client, clock).fetch()).isEmpty());
    // the join says timeout
    QTimer::singleShot(200, [&] { clock.advance(20s); });
    try {
        test::run(CreateClinicDatasource(&client, clock).joinWithCode(QStringLiteral("ABCD2345")));
        ADD_FAILURE();
    } catch (const JoinClinicException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("timeout"));
    }
    EXPECT_TRUE(
        AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("accept-invitation not reached: timeout")));
    // sign-out clears the local session within its 5 s even when the server never answers
    SupabaseAuthRepositoryImpl repo(std::make_shared<DaroIdentityStrategy>(PreferencesStore::inMemory()), {}, &client,
                                    clock);
    test::run(repo.logout()); // no session: returns at once
    EXPECT_FALSE(repo.isLoggedIn());
}

TEST(TeamAdminErrors, EveryFailureBecomesItsCode)
{
    struct Case {
        std::exception_ptr error;
        QString code;
        std::optional<QString> detail;
    };
    const QJsonObject notAdmin{{QStringLiteral("error"), QStringLiteral("  not_admin ")}};
    const std::vector<Case> cases{
        {std::make_exception_ptr(FunctionException(403, notAdmin)), QStringLiteral("not_admin"),
         QStringLiteral("not_admin")},
        {std::make_exception_ptr(FunctionException(400, QJsonValue(QStringLiteral("{\"error\":\"owner_only\"}")))),
         QStringLiteral("owner_only"), QStringLiteral("owner_only")},
        {std::make_exception_ptr(FunctionException(500, QJsonValue())), QStringLiteral("error"), std::nullopt},
        {std::make_exception_ptr(
             FunctionException(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("device_not_found")}})),
         QStringLiteral("not_found"), QStringLiteral("device_not_found")},
        {std::make_exception_ptr(
             FunctionException(0, QJsonValue(), std::make_exception_ptr(SocketException(QStringLiteral("refused"))))),
         QStringLiteral("offline"), std::nullopt},
        {std::make_exception_ptr(FunctionException(0, QJsonValue(), std::make_exception_ptr(RequestAbortedException()))),
         QStringLiteral("timeout"), std::nullopt},
        {std::make_exception_ptr(RestException(QStringLiteral("P0001"), QStringLiteral("forbidden_owner_only"),
                                               std::nullopt, std::nullopt, 400)),
         QStringLiteral("owner_only"), QStringLiteral("forbidden_owner_only")},
        {std::make_exception_ptr(SocketException(QStringLiteral("reset"))), QStringLiteral("offline"), std::nullopt},
        {std::make_exception_ptr(RequestTimeoutException(QStringLiteral("late"))), QStringLiteral("timeout"),
         std::nullopt},
        {std::make_exception_ptr(std::logic_error("bug")), QStringLiteral("error"), QStringLiteral("std::logic_error")},
    };
    for (const Case &c : cases) {
        const MemberAdminException e = teamAdminErrorOf(c.error);
        EXPECT_EQ(e.code(), c.code) << errorText(c.error).toStdString();
        EXPECT_EQ(e.detail(), c.detail) << errorText(c.error).toStdString();
    }
    EXPECT_EQ(MemberAdminCode::normalize(QStringLiteral("Not_Admin")), QStringLiteral("error"));
    EXPECT_EQ(MemberAdminException(QStringLiteral("x")).toString(), QStringLiteral("MemberAdminException(x, null)"));
}

TEST(DeviceRecords, BackendRowsBecomeRecordsAndNamesAreSentNormalised)
{
    EXPECT_FALSE(deviceRecordFromRemote(QJsonObject{{QStringLiteral("id"), QString()}}));
    EXPECT_FALSE(deviceRecordFromRemote(
        QJsonObject{{QStringLiteral("id"), QStringLiteral("d")}, {QStringLiteral("deleted"), true}}));
    const auto kept = deviceRecordFromRemote(QJsonObject{{QStringLiteral("id"), QStringLiteral("d")},
                                                         {QStringLiteral("deleted"), QStringLiteral("true")},
                                                         {QStringLiteral("user_id"), 42}});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->userId, QStringLiteral("42"));
    EXPECT_EQ(kept->platform, QString());
    EXPECT_EQ(DeviceApprovalOutcomes::fromStatus(QJsonValue(QStringLiteral(" removed "))),
              DeviceApprovalOutcome::removed);
    EXPECT_EQ(DeviceApprovalOutcomes::fromStatus(QJsonValue()), DeviceApprovalOutcome::approved);
    EXPECT_EQ(
        orderedJsonBody({{QStringLiteral("p_device_row"), QStringLiteral("r")}, {QStringLiteral("p_name"), QString()}}),
        QByteArray(R"({"p_device_row":"r","p_name":""})"));
}
