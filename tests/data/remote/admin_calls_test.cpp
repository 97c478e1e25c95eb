#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/datasources/remote/client_config_datasource.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/remote/log_fixture.h"
#include "data/remote/standin_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::LogLevel;

namespace {

struct Member {
    test::Standin::Client c;
    User user;
};

Member signIn(test::Standin &standin, const QString &username)
{
    Member m{standin.client(), {}};
    SupabaseAuthRepositoryImpl repo(std::make_shared<DaroIdentityStrategy>(
                                        PreferencesStore::inMemory(), DaroIdentityStrategy::Resolver{}, m.c.client.get()),
                                    {}, m.c.client.get());
    m.user = test::run(repo.login(username, standin.demoPassword(username)));
    return m;
}

Member signUp(test::Standin &standin, const QString &email)
{
    Member m{standin.client(), {}};
    SupabaseAuthRepositoryImpl repo(std::make_shared<DaroIdentityStrategy>(
                                        PreferencesStore::inMemory(), DaroIdentityStrategy::Resolver{}, m.c.client.get()),
                                    {}, m.c.client.get());
    test::run(repo.signUp(email, QStringLiteral("pass-word-1"), QStringLiteral("New")));
    m.user = test::run(repo.verifyEmailCode(email, standin.lastMailedCode(email)));
    return m;
}

std::unique_ptr<SupabaseClient> unreachableClient()
{
    SupabaseConfig config;
    config.url = QStringLiteral("http://127.0.0.1:1");
    config.anonKey = QStringLiteral("anon");
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    return std::make_unique<SupabaseClient>(config);
}

QString demoClinic(Member &m)
{
    return test::run(m.c.client->from(QStringLiteral("clinic_members")).select().get())
        .first()
        .toObject()
        .value(QStringLiteral("clinic_id"))
        .toString();
}

QString joinCodeOf(CreateClinicDatasource &clinics, const QString &code)
{
    try {
        return QStringLiteral("joined ") + test::run(clinics.joinWithCode(code));
    } catch (const JoinClinicException &e) {
        EXPECT_EQ(e.toString(), QStringLiteral("JoinClinicException(%1)").arg(e.code()));
        return e.code();
    }
}

QString inviteCode(Member &admin)
{
    return test::run(admin.c.client->invoke(
                         QStringLiteral("create-invitation"),
                         jsonBodyOf(QStringLiteral("role"), QStringLiteral("assistant"), QStringLiteral("is_provider"),
                                    false, QStringLiteral("provider_id"), QJsonValue(),
                                    QStringLiteral("doctor_member_id"), QJsonValue(), QStringLiteral("display_name"),
                                    QStringLiteral("Guest"), QStringLiteral("contact_phone"), QJsonValue())))
        .data.toObject()
        .value(QStringLiteral("code"))
        .toString();
}

} // namespace

TEST(JoinErrorCodes, EveryFailureOfTheJoinBecomesItsCode)
{
    auto fn = [](int status, QJsonValue details) {
        return std::make_exception_ptr(FunctionException(status, std::move(details)));
    };
    auto fetch = [](std::exception_ptr cause) {
        return std::make_exception_ptr(FunctionException(0, QJsonValue(), cause));
    };
    const std::vector<std::pair<std::exception_ptr, QString>> cases{
        {std::make_exception_ptr(RequestTimeoutException(QStringLiteral("22 s"))), QStringLiteral("timeout")},
        {std::make_exception_ptr(RequestAbortedException()), QStringLiteral("timeout")},
        {fn(400, QJsonObject{{QStringLiteral("error"), QStringLiteral(" invalid_or_expired")}}),
         QStringLiteral("invalid_or_expired")},
        {fn(409, QJsonObject{{QStringLiteral("error"), QStringLiteral("Already_Member")}}),
         QStringLiteral("Already_Member")},
        {fn(400, QJsonObject{{QStringLiteral("message"), QStringLiteral("no error member")}}), QStringLiteral("error")},
        {fn(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("   ")}}), QStringLiteral("error")},
        {fn(400, QJsonValue(QStringLiteral(R"({"error":"invalid_or_expired"})"))), QStringLiteral("error")},
        {fn(500, QJsonValue()), QStringLiteral("error")},
        {fetch(std::make_exception_ptr(SocketException(QStringLiteral("refused")))), QStringLiteral("offline")},
        {fetch(std::make_exception_ptr(RequestAbortedException())), QStringLiteral("timeout")},
        {fetch(std::make_exception_ptr(RequestTimeoutException(QStringLiteral("30 s")))), QStringLiteral("timeout")},
        {std::make_exception_ptr(SocketException(QStringLiteral("refused"))), QStringLiteral("offline")},
        {std::make_exception_ptr(
             AuthRetryableFetchException(std::make_exception_ptr(SocketException(QStringLiteral("x"))))),
         QStringLiteral("offline")},
        {std::make_exception_ptr(std::runtime_error("bug")), QStringLiteral("error")},
    };
    for (const auto &[error, code] : cases)
        EXPECT_EQ(joinErrorCode(error), code) << errorText(error).toStdString();
}

TEST(TeamCall, WhateverTheRequestDoesItsCallerSeesOnlyAMemberAdminException)
{
    FakeClock clock;
    auto codeOf = [&](std::function<QCoro::Task<int>(AbortSignalPtr)> request) {
        try {
            test::run(runTeamCall<int>(std::move(request), clock));
            return QStringLiteral("done");
        } catch (const MemberAdminException &e) {
            return e.code() + QLatin1Char('/') + e.detail().value_or(QStringLiteral("-"));
        }
    };
    // thrown before any request exists
    EXPECT_EQ(codeOf([](AbortSignalPtr) -> QCoro::Task<int> { throw std::logic_error("bug"); }),
              QStringLiteral("error/std::logic_error"));
    // a call that already has its code keeps it
    EXPECT_EQ(codeOf([](AbortSignalPtr) -> QCoro::Task<int> {
                  throw MemberAdminException(QStringLiteral("self_target"), QStringLiteral("mine"));
                  co_return 0;
              }),
              QStringLiteral("self_target/mine"));
    // no backend client at all
    SupabaseClient::setInstance(nullptr);
    DeviceAdminDatasource devices({}, {});
    try {
        test::run(devices.revokeDevice(QStringLiteral("d")));
        ADD_FAILURE();
    } catch (const MemberAdminException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("error"));
    }
    EXPECT_EQ(codeOf([](AbortSignalPtr) -> QCoro::Task<int> { co_return 7; }), QStringLiteral("done"));
}

TEST(JoinClinic, RefusalsAndFailuresReachThePageAsCodesAndAreLoggedByKind)
{
    test::Standin standin;
    Member owner = signIn(standin, QStringLiteral("owner"));
    Member outsider = signUp(standin, QStringLiteral("outsider@example.com"));
    const QString otherClinic =
        test::run(CreateClinicDatasource(outsider.c.client.get()).create(QStringLiteral("Other Clinic")));
    Member newcomer = signUp(standin, QStringLiteral("newcomer@example.com"));
    CreateClinicDatasource asOwner(owner.c.client.get());
    CreateClinicDatasource asNewcomer(newcomer.c.client.get());
    auto anonClient = standin.client();
    CreateClinicDatasource asAnon(anonClient.client.get());
    auto offline = unreachableClient();
    CreateClinicDatasource asOffline(offline.get());

    struct Case {
        const char *name;
        CreateClinicDatasource *clinics;
        QString code;
        QString expected;
        LogLevel level;
        QString logged;
    };
    const std::vector<Case> cases{
        {"an unknown code", &asNewcomer, QStringLiteral("ZZZZ2222"), QStringLiteral("invalid_or_expired"),
         LogLevel::warning, QStringLiteral("accept-invitation refused: invalid_or_expired")},
        {"an empty code", &asNewcomer, QString(), QStringLiteral("bad_request"), LogLevel::warning,
         QStringLiteral("accept-invitation refused: bad_request")},
        {"the clinic's own member", &asOwner, inviteCode(owner), QStringLiteral("already_member"), LogLevel::warning,
         QStringLiteral("accept-invitation refused: already_member")},
        {"a member of another clinic", &asOwner, inviteCode(outsider), QStringLiteral("already_in_clinic"),
         LogLevel::warning, QStringLiteral("accept-invitation refused: already_in_clinic")},
        {"nobody signed in", &asAnon, inviteCode(owner), QStringLiteral("unauthorized"), LogLevel::error,
         QStringLiteral("accept-invitation failed: unauthorized")},
        {"no network", &asOffline, QStringLiteral("ABCD2345"), QStringLiteral("offline"), LogLevel::info,
         QStringLiteral("accept-invitation not reached: offline")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppLogger::resetForTests();
        EXPECT_EQ(joinCodeOf(*c.clinics, c.code), c.expected);
        EXPECT_TRUE(test::logged(c.level, QStringLiteral("CreateClinic"), c.logged)) << test::loggedText().toStdString();
    }

    // wrong codes are counted per user; the server then makes them wait
    QString last;
    for (int i = 0; i < 12 && last != QStringLiteral("too_many_attempts"); ++i)
        last = joinCodeOf(asNewcomer, QStringLiteral("WRONG%1").arg(i));
    EXPECT_EQ(last, QStringLiteral("too_many_attempts"));
    EXPECT_TRUE(test::logged(LogLevel::warning, QStringLiteral("CreateClinic"),
                             QStringLiteral("accept-invitation refused: too_many_attempts")));

    // a good code for the other clinic, accepted by someone in no clinic
    Member fresh = signUp(standin, QStringLiteral("fresh@example.com"));
    CreateClinicDatasource asFresh(fresh.c.client.get());
    AppLogger::resetForTests();
    EXPECT_EQ(joinCodeOf(asFresh, inviteCode(outsider)), QStringLiteral("joined ") + otherClinic);
    EXPECT_TRUE(
        test::logged(LogLevel::info, QStringLiteral("CreateClinic"), QStringLiteral("Joined clinic ") + otherClinic));
}

TEST(CreateClinic, TheRateLimitHasItsOwnExceptionAndOtherRefusalsPassUnchanged)
{
    test::Standin standin;
    Member founder = signUp(standin, QStringLiteral("founder@example.com"));
    CreateClinicDatasource clinics(founder.c.client.get());
    AppLogger::resetForTests();
    const QString id = test::run(clinics.create(QStringLiteral("First")));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("CreateClinic"), QStringLiteral("Created clinic ") + id));

    try {
        test::run(clinics.create(QString()));
        ADD_FAILURE();
    } catch (const FunctionException &e) {
        EXPECT_EQ(e.status(), 400);
        EXPECT_EQ(e.details().toObject().value(QStringLiteral("error")).toString(), QStringLiteral("bad_request"));
    }
    EXPECT_TRUE(test::logged(LogLevel::error, QStringLiteral("CreateClinic"),
                             QStringLiteral("create-clinic refused: bad_request")));

    std::optional<QString> limited;
    for (int i = 0; i < 8 && !limited; ++i) {
        try {
            test::run(clinics.create(QStringLiteral("More %1").arg(i)));
        } catch (const CreateClinicException &e) {
            limited = e.toString();
        }
    }
    EXPECT_EQ(limited, QStringLiteral("CreateClinicException(rate_limited)"));
    EXPECT_TRUE(test::logged(LogLevel::error, QStringLiteral("CreateClinic"),
                             QStringLiteral("create-clinic refused: rate_limited")));

    auto offline = unreachableClient();
    AppLogger::resetForTests();
    try {
        test::run(CreateClinicDatasource(offline.get()).create(QStringLiteral("X")));
        ADD_FAILURE();
    } catch (const FunctionException &e) {
        EXPECT_TRUE(e.isFetchFailure());
        EXPECT_EQ(e.status(), 0);
    }
    EXPECT_TRUE(
        test::logged(LogLevel::error, QStringLiteral("CreateClinic"), QStringLiteral("create-clinic refused: null")));
}

TEST(DeviceAdmin, ProceduresChangeTheRegisterWithTheirExactParametersAndAskForASync)
{
    test::Standin standin;
    Member owner = signIn(standin, QStringLiteral("owner"));
    const QString clinic = demoClinic(owner);
    auto device = [&](const QString &id, const QString &clinicId, bool revoked) {
        standin.putRow(QStringLiteral("devices"),
                       QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("clinic_id"), clinicId},
                                   {QStringLiteral("user_id"), owner.user.id},
                                   {QStringLiteral("device_id"), id + QStringLiteral("-dev")},
                                   {QStringLiteral("platform"), QStringLiteral("windows")},
                                   {QStringLiteral("revoked"), revoked},
                                   {QStringLiteral("blocked"), true},
                                   {QStringLiteral("blocked_reason"), QStringLiteral("pending")},
                                   {QStringLiteral("display_name"), QJsonValue()},
                                   {QStringLiteral("deleted"), false},
                                   {QStringLiteral("first_seen"), QStringLiteral("2024-03-01T08:00:00.000Z")}});
    };
    device(QStringLiteral("d1"), clinic, false);
    device(QStringLiteral("d2"), clinic, true);
    device(QStringLiteral("elsewhere"), QStringLiteral("another-clinic"), false);
    auto rowOf = [&](const QString &id) {
        return *test::run(
            owner.c.client->from(QStringLiteral("devices")).select().eq(QStringLiteral("id"), id).maybeSingle());
    };

    int syncs = 0;
    DeviceAdminDatasource devices([&] { ++syncs; }, [clinic] { return std::optional<QString>(clinic); },
                                  owner.c.client.get());
    const QList<DeviceRecord> listed = test::run(devices.fetchClinicDevices());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.first().platform, QStringLiteral("windows"));
    EXPECT_TRUE(listed.first().firstSeen.has_value());
    EXPECT_EQ(syncs, 0);

    EXPECT_EQ(test::run(devices.approveDevice(QStringLiteral("d1"))), DeviceApprovalOutcome::approved);
    EXPECT_FALSE(rowOf(QStringLiteral("d1")).value(QStringLiteral("blocked")).toBool());
    EXPECT_EQ(test::run(devices.approveDevice(QStringLiteral("d2"))), DeviceApprovalOutcome::removed);

    struct Rename {
        QString typed;
        QJsonValue stored;
    };
    const QString longName = QStringLiteral("Reception computer by the front door, left ") + QStringLiteral("side");
    for (const Rename &r : {Rename{QStringLiteral("  Front \t desk\n PC  "), QStringLiteral("Front desk PC")},
                            Rename{QStringLiteral("   "), QJsonValue()}, Rename{longName, longName.left(40).trimmed()}}) {
        const QString before = rowOf(QStringLiteral("d1")).value(QStringLiteral("updated_at")).toString();
        test::run(devices.renameDevice(QStringLiteral("d1"), r.typed));
        const QJsonObject after = rowOf(QStringLiteral("d1"));
        EXPECT_EQ(after.value(QStringLiteral("display_name")), r.stored) << r.typed.toStdString();
        EXPECT_GT(after.value(QStringLiteral("updated_at")).toString(), before);
    }
    test::run(devices.revokeDevice(QStringLiteral("d1")));
    EXPECT_TRUE(rowOf(QStringLiteral("d1")).value(QStringLiteral("revoked")).toBool());
    test::run(devices.allowDevice(QStringLiteral("d1")));
    EXPECT_FALSE(rowOf(QStringLiteral("d1")).value(QStringLiteral("revoked")).toBool());
    EXPECT_EQ(syncs, 7);

    // refusals: no sync, one code each
    auto codeOf = [](DeviceAdminDatasource &ds, const QString &row) {
        try {
            test::run(ds.revokeDevice(row));
            return QStringLiteral("done");
        } catch (const MemberAdminException &e) {
            EXPECT_EQ(e.needsConnection(), e.code() == QStringLiteral("offline"));
            return e.code();
        }
    };
    EXPECT_EQ(codeOf(devices, QStringLiteral("elsewhere")), QStringLiteral("not_found"));
    EXPECT_EQ(codeOf(devices, QString()), QStringLiteral("bad_request"));
    Member dentist = signIn(standin, QStringLiteral("dentist"));
    DeviceAdminDatasource dentistDevices([&] { ++syncs; }, {}, dentist.c.client.get());
    EXPECT_EQ(codeOf(dentistDevices, QStringLiteral("d1")), QStringLiteral("owner_only"));
    auto offline = unreachableClient();
    DeviceAdminDatasource offlineDevices([&] { ++syncs; }, {}, offline.get());
    EXPECT_EQ(codeOf(offlineDevices, QStringLiteral("d1")), QStringLiteral("offline"));
    EXPECT_EQ(syncs, 7);
    EXPECT_FALSE(rowOf(QStringLiteral("d1")).value(QStringLiteral("revoked")).toBool());

    // without a real clinic the read is not narrowed, and still shows only the caller's clinics
    EXPECT_EQ(test::run(dentistDevices.fetchClinicDevices()).size(), 2);
}

TEST(ClientConfig, ValuesBecomeTextsBadRowsAreSkippedAndNoNetworkGivesNothing)
{
    test::Standin standin;
    standin.exec(QStringLiteral("DELETE FROM rest_rows WHERE tbl = 'client_config'"));
    const std::vector<QJsonObject> rows{
        {{QStringLiteral("id"), QStringLiteral("a")},
         {QStringLiteral("key"), QStringLiteral("zero")},
         {QStringLiteral("value"), 0}},
        {{QStringLiteral("id"), QStringLiteral("b")},
         {QStringLiteral("key"), 5},
         {QStringLiteral("value"), QStringLiteral("numeric key")}},
        {{QStringLiteral("id"), QStringLiteral("c")},
         {QStringLiteral("key"), QStringLiteral("none")},
         {QStringLiteral("value"), QJsonValue()}},
        {{QStringLiteral("id"), QStringLiteral("d")},
         {QStringLiteral("key"), QStringLiteral("crash_reports_enabled")},
         {QStringLiteral("value"), true}},
        {{QStringLiteral("id"), QStringLiteral("e")},
         {QStringLiteral("key"), QStringLiteral("sentry_dsn")},
         {QStringLiteral("value"), QStringLiteral("https://key@reports.example/1")}},
        {{QStringLiteral("id"), QStringLiteral("f")}, {QStringLiteral("value"), QStringLiteral("no key")}},
    };
    for (const QJsonObject &r : rows)
        standin.putRow(QStringLiteral("client_config"), r);

    auto anon = standin.client(); // read at start-up, before anyone signs in
    const QMap<QString, QString> config = test::run(ClientConfigDatasource(anon.client.get()).fetch());
    const QMap<QString, QString> expected{{QStringLiteral("zero"), QStringLiteral("0")},
                                          {QStringLiteral("none"), QString()},
                                          {QStringLiteral("crash_reports_enabled"), QStringLiteral("true")},
                                          {QStringLiteral("sentry_dsn"), QStringLiteral("https://key@reports.example/1")}};
    EXPECT_EQ(config, expected);

    auto offline = unreachableClient();
    AppLogger::resetForTests();
    EXPECT_TRUE(test::run(ClientConfigDatasource(offline.get()).fetch()).isEmpty());
    EXPECT_TRUE(test::logged(LogLevel::warning, QStringLiteral("ClientConfig"), QStringLiteral("fetch failed: ")));
}
