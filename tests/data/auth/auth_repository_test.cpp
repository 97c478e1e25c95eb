#include "data/auth/auth_use_cases.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/local/session/clinic_session.h"
#include "data/remote/log_fixture.h"
#include "data/remote/standin_fixture.h"
#include "domain/entities/auth_flow_exception.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;
using test::LogLevel;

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

std::shared_ptr<SupabaseAuthRepositoryImpl> repositoryFor(SupabaseClient &client,
                                                          SupabaseAuthRepositoryImpl::MustChangeCleared cleared = {},
                                                          Clock &clock = Clock::system())
{
    auto strategy =
        std::make_shared<DaroIdentityStrategy>(PreferencesStore::inMemory(), DaroIdentityStrategy::Resolver{}, &client);
    return std::make_shared<SupabaseAuthRepositoryImpl>(strategy, std::move(cleared), &client, clock);
}

// A signed-up and confirmed account "Nika" (its user metadata holds the display name).
User confirmedNika(test::Standin &standin, AuthRepository &repo)
{
    test::run(repo.signUp(QStringLiteral("nika@example.com"), QStringLiteral("nika-pass-1"), QStringLiteral("Nika")));
    return test::run(repo.verifyEmailCode(QStringLiteral("nika@example.com"),
                                          standin.lastMailedCode(QStringLiteral("nika@example.com"))));
}

const QString kUnexpected = QStringLiteral("Exception: An unexpected error occurred. Please try again.");

} // namespace

TEST(AuthRepoErrors, EveryKindOfFailureMapsAndLogsInTableOrder)
{
    enum class Out { sameFlow, connection, registered, message };
    struct Case {
        const char *name;
        std::exception_ptr error;
        Out out;
        QString text; // the thrown text, or the host for connection failures
        LogLevel level;
        QString logged;
    };
    const std::vector<Case> cases{
        {"a flow failure passes as it is",
         std::make_exception_ptr(AuthFlowException(AuthFlowErrorKind::connectionFailed, QStringLiteral("kept.host"))),
         Out::sameFlow, QStringLiteral("kept.host"), LogLevel::info, QString()},
        {"a socket failure names its host",
         std::make_exception_ptr(
             SocketException(QStringLiteral("Connection refused (address = api.clinic.ir, port = 443)"))),
         Out::connection, QStringLiteral("api.clinic.ir"), LogLevel::error, QStringLiteral("op — network failure")},
        {"a host lookup failure found in any error's text",
         std::make_exception_ptr(AppException(QStringLiteral("Failed host lookup: 'db.clinic.ir'"))), Out::connection,
         QStringLiteral("db.clinic.ir"), LogLevel::error, QStringLiteral("op — network failure")},
        {"the auth service out of reach",
         std::make_exception_ptr(AuthRetryableFetchException(
             std::make_exception_ptr(SocketException(QStringLiteral("reset (address = 10.0.0.7, port = 80)"))))),
         Out::connection, QStringLiteral("10.0.0.7"), LogLevel::error, QStringLiteral("op — network failure")},
        {"user_already_exists whatever the message",
         std::make_exception_ptr(
             AuthApiException(QStringLiteral("Something else"), 422, QStringLiteral("user_already_exists"))),
         Out::registered, QString(), LogLevel::error, QStringLiteral("op — auth error: Something else (status: 422)")},
        {"an already-registered message in any case",
         std::make_exception_ptr(AuthApiException(QStringLiteral("User Already Registered"), 400, QStringLiteral("x"))),
         Out::registered, QString(), LogLevel::error,
         QStringLiteral("op — auth error: User Already Registered (status: 400)")},
        {"the auth service's own message",
         std::make_exception_ptr(
             AuthApiException(QStringLiteral("Invalid login credentials"), 400, QStringLiteral("invalid_credentials"))),
         Out::message, QStringLiteral("Exception: Invalid login credentials"), LogLevel::error,
         QStringLiteral("op — auth error: Invalid login credentials (status: 400)")},
        {"a rate text of another error, its Exception: prefixes removed",
         std::make_exception_ptr(AuthRepositoryException(QStringLiteral("Exception: slow down, rate exceeded"))),
         Out::message, QStringLiteral("Exception: slow down, rate exceeded"), LogLevel::warning,
         QStringLiteral("op — rate limited: Exception: Exception: slow down, rate exceeded")},
        {"a security-purposes text", std::make_exception_ptr(std::runtime_error("For security purposes, wait 40 s")),
         Out::message, QStringLiteral("Exception: For security purposes, wait 40 s"), LogLevel::warning,
         QStringLiteral("op — rate limited: For security purposes, wait 40 s")},
        {"the text test is case-sensitive", std::make_exception_ptr(std::runtime_error("Rate")), Out::message,
         kUnexpected, LogLevel::error, QStringLiteral("op — unexpected error")},
        {"the repository's own texts stay in the log",
         std::make_exception_ptr(AuthRepositoryException(QStringLiteral("Invalid username or password."))),
         Out::message, kUnexpected, LogLevel::error, QStringLiteral("op — unexpected error")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppLogger::resetForTests();
        const std::exception_ptr thrown = SupabaseAuthRepositoryImpl::handleError(QStringLiteral("op"), c.error);
        try {
            std::rethrow_exception(thrown);
        } catch (const AuthFlowException &e) {
            if (c.out == Out::sameFlow) {
                EXPECT_EQ(thrown, c.error);
            } else if (c.out == Out::connection) {
                EXPECT_EQ(e.kind(), AuthFlowErrorKind::connectionFailed);
                EXPECT_EQ(e.host(), c.text);
            } else {
                EXPECT_EQ(c.out, Out::registered);
                EXPECT_EQ(e.kind(), AuthFlowErrorKind::emailAlreadyRegistered);
            }
        } catch (const AuthRepositoryException &e) {
            EXPECT_EQ(c.out, Out::message);
            EXPECT_EQ(e.toString(), c.text);
        }
        if (c.logged.isEmpty())
            EXPECT_FALSE(test::loggedText().contains(QStringLiteral("AuthRepo")));
        else
            EXPECT_TRUE(test::logged(c.level, QStringLiteral("AuthRepo"), c.logged)) << test::loggedText().toStdString();
    }
}

TEST(AuthRepo, LoginLogsItsStepsButNeverTheIdentifierAndAFailedProfileReadLeavesNoSession)
{
    test::Standin standin;
    auto c = standin.client();
    QList<AuthChangeEvent> events;
    auto sub = c.client->auth().onAuthStateChange().listen([&](const AuthState &s) { events << s.event; });
    auto repo = repositoryFor(*c.client);
    AppLogger::resetForTests();
    const User dentist =
        test::run(repo->login(QStringLiteral("Dentist"), standin.demoPassword(QStringLiteral("dentist"))));
    EXPECT_TRUE(dentist.displayName == QStringLiteral("Dr. Kian Ahmadi"));
    EXPECT_FALSE(dentist.mustChangePassword);
    for (const QString &line :
         {QStringLiteral("login() called for an identifier"), QStringLiteral("Supabase auth OK — userId: ") + dentist.id,
          QStringLiteral("Fetching profile for ") + dentist.id + QStringLiteral("..."), QStringLiteral("Profile loaded")})
        EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"), line)) << line.toStdString();
    EXPECT_FALSE(test::loggedText().contains(QStringLiteral("dentist"), Qt::CaseInsensitive));
    test::run(repo->logout());

    // the server ends the new session before its profile is read: the login fails and leaves no session
    auto revoker = c.client->auth().onAuthStateChange().listen([&](const AuthState &s) {
        if (s.event == AuthChangeEvent::signedIn)
            standin.exec(QStringLiteral("UPDATE auth_sessions SET revoked = 1 WHERE user_id = ?"), {dentist.id});
    });
    events.clear();
    const auto failure = failureOf(
        [&] { test::run(repo->login(QStringLiteral("dentist"), standin.demoPassword(QStringLiteral("dentist")))); });
    EXPECT_EQ(errorText(failure), kUnexpected);
    EXPECT_FALSE(repo->isLoggedIn());
    EXPECT_FALSE(c.secure->entries().contains(SecureLocalStorage::kSessionKey));
    test::waitUntil([&] { return events.size() >= 2; });
    EXPECT_EQ(events, (QList<AuthChangeEvent>{AuthChangeEvent::signedIn, AuthChangeEvent::signedOut}));
}

TEST(AuthRepo, CurrentUserFallsBackToTheSessionWhenTheProfileIsMissingOrUnreadable)
{
    test::Standin standin;
    auto c = standin.client();
    auto repo = repositoryFor(*c.client);
    AppLogger::resetForTests();
    EXPECT_FALSE(test::run(repo->getCurrentUser()));
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"),
                             QStringLiteral("getCurrentUser() — no active session")));

    const User nika = confirmedNika(standin, *repo);
    struct Case {
        const char *name;
        std::optional<QString> profileData; // none: the row is removed
        std::optional<QString> displayName;
        bool mustChange;
        bool logsUnavailable;
    };
    const std::vector<Case> cases{
        {"the profile's own name and flag",
         QStringLiteral(R"({"id":"%1","display_name":"Dr. Nika","must_change_password":true})"),
         QStringLiteral("Dr. Nika"), true, false},
        {"null columns: the metadata's name, flag false",
         QStringLiteral(R"({"id":"%1","display_name":null,"must_change_password":null})"), QStringLiteral("Nika"),
         false, false},
        {"no profile row", std::nullopt, QStringLiteral("Nika"), false, false},
        {"a profile read the server refuses", QStringLiteral(R"({"id":"%1","display_name":"Dr. Nika"})"),
         QStringLiteral("Nika"), false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.logsUnavailable) // the server has ended the session; the local one is all there is
            standin.exec(QStringLiteral("UPDATE auth_sessions SET revoked = 1 WHERE user_id = ?"), {nika.id});
        if (k.profileData)
            standin.exec(
                QStringLiteral("INSERT OR REPLACE INTO rest_rows(tbl, id, clinic, updated_us, data) VALUES('profiles', "
                               "?, NULL, 1, ?)"),
                {nika.id, k.profileData->contains(QStringLiteral("%1")) ? k.profileData->arg(nika.id) : *k.profileData});
        else
            standin.exec(QStringLiteral("DELETE FROM rest_rows WHERE tbl = 'profiles' AND id = ?"), {nika.id});
        AppLogger::resetForTests();
        const auto user = test::run(repo->getCurrentUser());
        ASSERT_TRUE(user);
        EXPECT_EQ(user->id, nika.id);
        EXPECT_EQ(user->displayName, k.displayName);
        EXPECT_EQ(user->mustChangePassword, k.mustChange);
        EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"),
                                 QStringLiteral("getCurrentUser() — found userId: ") + nika.id));
        EXPECT_EQ(test::logged(LogLevel::info, QStringLiteral("AuthRepo"),
                               QStringLiteral("getCurrentUser() — profile unavailable, using session: ")),
                  k.logsUnavailable);
    }
}

TEST(AuthRepo, CodeFailuresCarryTheAuthServicesMessageAndAddressesAreMaskedInTheLog)
{
    test::Standin standin;
    auto c = standin.client();
    auto repo = repositoryFor(*c.client);
    AppLogger::resetForTests();
    test::run(repo->signUp(QStringLiteral("nika@example.com"), QStringLiteral("nika-pass-1"), QStringLiteral("Nika")));

    EXPECT_EQ(errorText(failureOf([&] {
                  test::run(repo->verifyEmailCode(QStringLiteral("nika@example.com"), QStringLiteral("000000")));
              })),
              QStringLiteral("Exception: Token has expired or is invalid"));
    // one code mail per address per window: the resend right after the sign-up is refused
    const QString resend =
        errorText(failureOf([&] { test::run(repo->resendEmailCode(QStringLiteral("nika@example.com"))); }));
    EXPECT_TRUE(resend.startsWith(QStringLiteral("Exception: For security purposes, you can only request this after")))
        << resend.toStdString();
    EXPECT_FALSE(repo->isLoggedIn());

    const QString log = test::loggedText();
    EXPECT_TRUE(log.contains(QStringLiteral("signUp() called for: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("verifyEmailCode() called for: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("resendEmailCode() called for: ")));
    EXPECT_TRUE(
        test::logged(LogLevel::error, QStringLiteral("AuthRepo"),
                     QStringLiteral("verifyEmailCode — auth error: Token has expired or is invalid (status: 403)")));
    EXPECT_FALSE(log.contains(QStringLiteral("nika@example.com")));
}

TEST(AuthRepo, EmailResetIsRefusedInThisRegionWithoutCallingAnything)
{
    test::Standin standin;
    auto c = standin.client();
    auto repo = repositoryFor(*c.client);
    AppLogger::resetForTests();
    const QString refusal =
        QStringLiteral("Exception: Email reset is not available in this region. Use a recovery code.");
    EXPECT_EQ(errorText(failureOf(
                  [&] { test::run(repo->sendPasswordResetCode(QStringLiteral("owner@members.orvik.local"))); })),
              refusal);
    EXPECT_EQ(errorText(failureOf([&] {
                  test::run(repo->resetPassword(QStringLiteral("owner@members.orvik.local"), QStringLiteral("123456"),
                                                QStringLiteral("x-pass-1")));
              })),
              refusal);
    EXPECT_FALSE(test::loggedText().contains(QStringLiteral("AuthRepo")));
    EXPECT_TRUE(standin.lastMailedCode(QStringLiteral("owner@members.orvik.local")).isEmpty());
}

TEST(AuthRepo, RecoveryCodeResetAcceptsTheCodeOnceAndItsThrottleTextReachesTheUser)
{
    test::Standin standin;
    auto c = standin.client();
    auto repo = repositoryFor(*c.client);
    AppLogger::resetForTests();
    const QString code = standin.demoRecoveryCode(QStringLiteral("dentist"));
    test::run(repo->resetWithRecoveryCode(QStringLiteral(" Dentist "),
                                          QStringLiteral(" ") + code.toLower() + QStringLiteral(" "),
                                          QStringLiteral("dentist-new-1")));
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"), QStringLiteral("Recovery-code reset OK")));
    EXPECT_NO_THROW(test::run(repo->login(QStringLiteral("dentist"), QStringLiteral("dentist-new-1"))));
    test::run(repo->logout());
    // used up
    EXPECT_EQ(errorText(failureOf([&] {
                  test::run(repo->resetWithRecoveryCode(QStringLiteral("dentist"), code, QStringLiteral("again-pass-1")));
              })),
              kUnexpected);

    // five wrong codes for one name, then the server makes the user wait, and says so
    const QString reception = standin.demoRecoveryCode(QStringLiteral("reception"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(errorText(failureOf([&] {
                      test::run(repo->resetWithRecoveryCode(
                          QStringLiteral("reception"), QStringLiteral("WRONG%1").arg(i), QStringLiteral("x-pass-1")));
                  })),
                  kUnexpected);
    EXPECT_EQ(errorText(failureOf([&] {
                  test::run(
                      repo->resetWithRecoveryCode(QStringLiteral("reception"), reception, QStringLiteral("x-pass-1")));
              })),
              QStringLiteral("Exception: For security purposes, too many attempts. Try again in a few minutes."));
    EXPECT_TRUE(test::logged(LogLevel::warning, QStringLiteral("AuthRepo"),
                             QStringLiteral("resetWithRecoveryCode — rate limited: ")));
    EXPECT_NO_THROW(
        test::run(repo->login(QStringLiteral("reception"), standin.demoPassword(QStringLiteral("reception")))));
}

TEST(AuthRepo, ChangingTheOwnPasswordClearsTheMustChangeFlagEverywhere)
{
    test::Standin standin;
    auto c = standin.client();
    int cleared = 0;
    auto repo = repositoryFor(*c.client, [&]() -> QCoro::Task<> {
        ++cleared;
        co_return;
    });
    AppLogger::resetForTests();
    EXPECT_EQ(errorText(failureOf([&] { test::run(repo->changeOwnPassword(QStringLiteral("whatever-1"))); })),
              kUnexpected);
    EXPECT_TRUE(test::loggedText().contains(QStringLiteral("You must be signed in to change your password.")));
    EXPECT_EQ(cleared, 0);

    const User first =
        test::run(repo->login(QStringLiteral("reception"), standin.demoPassword(QStringLiteral("reception"))));
    standin.exec(QStringLiteral("UPDATE rest_rows SET data = json_set(data, '$.must_change_password', json('true')) "
                                "WHERE tbl = 'profiles' AND id = ?"),
                 {first.id});
    EXPECT_TRUE(test::run(repo->getCurrentUser())->mustChangePassword);

    const User changed = test::run(repo->changeOwnPassword(QStringLiteral("reception-new-1")));
    EXPECT_FALSE(changed.mustChangePassword);
    EXPECT_EQ(changed.displayName, QStringLiteral("Mina Karimi"));
    EXPECT_EQ(cleared, 1);
    test::run(repo->logout());
    const User again = test::run(repo->login(QStringLiteral("reception"), QStringLiteral("reception-new-1")));
    EXPECT_FALSE(again.mustChangePassword); // the server row was cleared too

    // built as the registry builds it, without a hook: the process-wide session's flag is cleared
    ClinicSession &session = ClinicSession::instance();
    session.mustChangePassword = true;
    auto plain = std::make_shared<SupabaseAuthRepositoryImpl>(
        std::make_shared<DaroIdentityStrategy>(PreferencesStore::inMemory(), DaroIdentityStrategy::Resolver{},
                                               c.client.get()),
        SupabaseAuthRepositoryImpl::MustChangeCleared{}, c.client.get());
    test::run(plain->changeOwnPassword(QStringLiteral("reception-new-2")));
    EXPECT_FALSE(session.mustChangePassword);
}

// Through the use case, which adds no limit of its own: the repository's 5 s end it without an error.
TEST(AuthRepo, LogoutUseCaseAgainstAServerThatNeverAnswersEndsTheSessionAfterFiveSecondsWithoutAnError)
{
    test::SilentServer silent;
    FakeClock clock;
    auto secure = std::make_shared<InMemorySecureStorage>();
    auto storage = std::make_shared<SecureLocalStorage>(secure);
    test::run(storage->persistSession(QStringLiteral(
        R"({"access_token":"a.b.c","refresh_token":"r","expires_in":3600,"user":{"id":"u-1","user_metadata":{}}})")));
    SupabaseConfig config;
    config.url = silent.url();
    config.anonKey = QStringLiteral("anon");
    config.sessionStorage = storage;
    config.clock = &clock;
    SupabaseClient client(config);
    test::run(client.auth().restoreSession());
    auto repo = repositoryFor(client, {}, clock);
    ASSERT_TRUE(repo->isLoggedIn());

    AppLogger::resetForTests();
    bool advanced = false;
    QTimer::singleShot(200, [&] {
        advanced = true;
        clock.advance(5s);
    });
    EXPECT_NO_THROW(test::run(LogoutUseCase(repo).call()));
    EXPECT_TRUE(advanced); // it waited for the server's 5 s
    EXPECT_FALSE(repo->isLoggedIn());
    EXPECT_FALSE(secure->entries().contains(SecureLocalStorage::kSessionKey));
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"), QStringLiteral("Server sign-out unavailable (")));
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"),
                             QStringLiteral(") - clearing the local session so the device is signed out regardless")));
    EXPECT_FALSE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"), QStringLiteral("Signed out successfully")));
}
