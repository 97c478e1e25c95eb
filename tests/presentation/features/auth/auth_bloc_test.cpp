#include "presentation/features/auth/bloc/auth_bloc.h"

#include "core/logging/app_logger.h"
#include "data/auth/scripted_auth.h"
#include "l10n/app_localizations.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvik;

namespace {

AuthUseCases useCasesOver(const std::shared_ptr<AuthRepository> &auth)
{
    AuthUseCases u;
    u.checkAuth = std::make_shared<CheckAuthUseCase>(auth);
    u.login = std::make_shared<LoginUseCase>(auth);
    u.logout = std::make_shared<LogoutUseCase>(auth);
    u.signUp = std::make_shared<SignUpUseCase>(auth);
    u.verifyEmail = std::make_shared<VerifyEmailUseCase>(auth);
    u.resendEmailCode = std::make_shared<ResendEmailCodeUseCase>(auth);
    u.sendPasswordReset = std::make_shared<SendPasswordResetUseCase>(auth);
    u.resetPassword = std::make_shared<ResetPasswordUseCase>(auth);
    u.resetWithRecoveryCode = std::make_shared<ResetWithRecoveryCodeUseCase>(auth);
    u.changeOwnPassword = std::make_shared<ChangeOwnPasswordUseCase>(auth);
    return u;
}

QString kindName(const std::optional<AuthFlowErrorKind> &kind)
{
    if (!kind)
        return QStringLiteral("-");
    return *kind == AuthFlowErrorKind::connectionFailed ? QStringLiteral("connectionFailed")
                                                        : QStringLiteral("emailAlreadyRegistered");
}

// A state as one line, so a run of states compares as a list.
QString describe(const auth::AuthState &state)
{
    struct Line {
        QString operator()(const AuthInitial &) const { return QStringLiteral("Initial"); }
        QString operator()(const AuthLoading &) const { return QStringLiteral("Loading"); }
        QString operator()(const AuthUnauthenticated &) const { return QStringLiteral("Unauthenticated"); }
        QString operator()(const AuthAuthenticated &a) const { return QStringLiteral("Authenticated(%1)").arg(a.user.id); }
        QString operator()(const AuthMustChangePassword &m) const
        {
            return QStringLiteral("MustChangePassword(%1)").arg(m.user.id);
        }
        QString operator()(const AuthError &e) const
        {
            return QStringLiteral("Error(%1|%2|%3)").arg(e.message, kindName(e.kind), e.host.value_or(QStringLiteral("-")));
        }
        QString operator()(const AuthSignUpSuccess &u) const { return QStringLiteral("SignUpSuccess(%1)").arg(u.email); }
        QString operator()(const AuthResendCodeSuccess &) const { return QStringLiteral("ResendCodeSuccess"); }
        QString operator()(const AuthPasswordResetEmailSent &r) const
        {
            return QStringLiteral("PasswordResetEmailSent(%1)").arg(r.email);
        }
        QString operator()(const AuthPasswordResetSuccess &) const { return QStringLiteral("PasswordResetSuccess"); }
    };
    return std::visit(Line{}, state.value());
}

QString refused(const QString &message)
{
    return QStringLiteral("Error(%1|-|-)").arg(message);
}

using Send = std::function<void(AuthBloc &)>;

struct World {
    std::shared_ptr<test::ScriptedAuth> auth = std::make_shared<test::ScriptedAuth>();
    AuthBloc bloc{useCasesOver(auth)};
    QStringList seen;
    Subscription recording = bloc.states().changes().listen([this](const auth::AuthState &s) { seen << describe(s); });

    // Sends the event and waits until the holder settles on something other than AuthLoading.
    QStringList run(const Send &send)
    {
        seen.clear();
        send(bloc);
        EXPECT_TRUE(test::waitUntil([&] { return !seen.isEmpty() && seen.back() != QStringLiteral("Loading"); }, 3000));
        return seen;
    }
};

Send login(QString identifier, QString password)
{
    return [=](AuthBloc &b) { b.add(AuthLoginRequested{{}, identifier, password}); };
}
Send signUp(QString email, QString password, QString name)
{
    return [=](AuthBloc &b) { b.add(AuthSignUpRequested{{}, email, password, name}); };
}
Send verify(QString email, QString code)
{
    return [=](AuthBloc &b) { b.add(AuthVerifyEmailRequested{{}, email, code}); };
}
Send resend(QString email)
{
    return [=](AuthBloc &b) { b.add(AuthResendCodeRequested{{}, email}); };
}
Send resetRequest(QString email)
{
    return [=](AuthBloc &b) { b.add(AuthPasswordResetRequested{{}, email}); };
}
Send setNewPassword(QString email, QString code, QString password)
{
    return [=](AuthBloc &b) { b.add(AuthSetNewPasswordRequested{{}, email, code, password}); };
}
Send recoveryReset(QString username, QString code, QString password)
{
    return [=](AuthBloc &b) { b.add(AuthRecoveryCodeResetRequested{{}, username, code, password}); };
}
Send forcedChange(QString password)
{
    return [=](AuthBloc &b) { b.add(AuthForcedPasswordChangeRequested{{}, password}); };
}
Send check()
{
    return [](AuthBloc &b) { b.add(AuthCheckRequested{}); };
}
Send logout()
{
    return [](AuthBloc &b) { b.add(AuthLogoutRequested{}); };
}

} // namespace

TEST(AuthBloc, StartsInitialAndARefusedCheckSendsNothingAndSkipsLoading)
{
    struct Case {
        const char *what;
        Send send;
        QString message;
    };
    const QString sixChars = QStringLiteral("Password must be at least 6 characters.");
    const QString eightChars = QStringLiteral("Password must be at least 8 characters.");
    const std::vector<Case> cases = {
        {"sign-in without identifier", login("", "pw"), "Please enter your username and password."},
        {"sign-in without password", login("alice", ""), "Please enter your username and password."},
        {"sign-up without a name", signUp("a@x.io", "secret", ""), "Please fill in all fields."},
        {"sign-up with 5 characters", signUp("a@x.io", "12345", "A"), sixChars},
        {"code of 5", verify("a@x.io", "12345"), "Please enter a valid 6-digit code."},
        {"code of 7", verify("a@x.io", "1234567"), "Please enter a valid 6-digit code."},
        {"reset of spaces", resetRequest("   "), "Please enter a valid email address."},
        {"reset without @", resetRequest("alice.example.com"), "Please enter a valid email address."},
        {"new password, code of 5 once trimmed", setNewPassword("a@x.io", " 12345 ", "secret"),
         "Please enter the 6-digit code from your email."},
        {"new password of 5", setNewPassword("a@x.io", "123456", "12345"), sixChars},
        {"recovery, user name of spaces comes first", recoveryReset("   ", "", "1"), "Please enter your username."},
        {"recovery without code", recoveryReset("bob", "  ", "longpassword"), "Please enter a recovery code."},
        {"recovery password of 7", recoveryReset("bob", "RC-1", "1234567"), eightChars},
        {"forced change of 7", forcedChange("1234567"), eightChars},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        EXPECT_EQ(describe(world.bloc.state()), QStringLiteral("Initial"));
        EXPECT_EQ(world.run(c.send), QStringList{refused(c.message)});
        EXPECT_TRUE(world.auth->calls.isEmpty());
    }
}

TEST(AuthBloc, EachRequestPassesThroughLoadingToItsSuccess)
{
    struct Case {
        const char *what;
        std::function<void(test::ScriptedAuth &)> arrange;
        Send send;
        QString call;
        QString outcome;
    };
    const auto mustChange = [](test::ScriptedAuth &a) { a.user.mustChangePassword = true; };
    const auto nothing = [](test::ScriptedAuth &) {};
    const std::vector<Case> cases = {
        {"check, no session", nothing, check(), "getCurrentUser", "Unauthenticated"},
        {"check, a session", [](test::ScriptedAuth &a) { a.current = a.user; }, check(), "getCurrentUser",
         "Authenticated(user-1)"},
        {"check, a reset password",
         [](test::ScriptedAuth &a) {
             a.current = a.user;
             a.current->mustChangePassword = true;
         },
         check(), "getCurrentUser", "MustChangePassword(user-1)"},
        {"sign-in, identifier and password as given", nothing, login(" alice ", " pw "), "login| alice | pw ",
         "Authenticated(user-1)"},
        {"sign-in of a reset account", mustChange, login("alice", "pw"), "login|alice|pw", "MustChangePassword(user-1)"},
        {"sign-up keeps the address as given", nothing, signUp(" A@x.io", "secret", "Ann"), "signUp| A@x.io|secret|Ann",
         "SignUpSuccess( A@x.io)"},
        {"code with a space counts as six, the flag is not consulted", mustChange, verify("a@x.io", "123 56"),
         "verifyEmailCode|a@x.io|123 56", "Authenticated(user-1)"},
        {"resend", nothing, resend("a@x.io"), "resendEmailCode|a@x.io", "ResendCodeSuccess"},
        {"reset request trims the address", nothing, resetRequest("  a@x.io  "), "sendPasswordResetCode|a@x.io",
         "PasswordResetEmailSent(a@x.io)"},
        {"new password: code trimmed, password kept", nothing, setNewPassword("a@x.io", " 123456 ", " secret "),
         "resetPassword|a@x.io|123456| secret ", "PasswordResetSuccess"},
        {"recovery: name and code trimmed", nothing, recoveryReset(" bob ", " RC-1 ", " longpass "),
         "resetWithRecoveryCode|bob|RC-1| longpass ", "PasswordResetSuccess"},
        {"forced change", mustChange, forcedChange("newpass12"), "changeOwnPassword|newpass12", "Authenticated(user-1)"},
        {"sign-out", nothing, logout(), "logout", "Unauthenticated"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        c.arrange(*world.auth);
        EXPECT_EQ(world.run(c.send), (QStringList{"Loading", c.outcome}));
        EXPECT_EQ(world.auth->calls, QStringList{c.call});
    }
}

TEST(AuthBloc, FailuresKeepTheirKindOnlyWhereTheFlowShowsItLocalized)
{
    const QString offlineText = QStringLiteral("Could not connect to api.example.com.");
    const QString withKind = QStringLiteral("Error(%1|connectionFailed|api.example.com)").arg(offlineText);
    const QString plain = refused(offlineText);
    struct Case {
        const char *what;
        Send send;
        QString outcome;
    };
    const std::vector<Case> cases = {
        {"check counts as signed out", check(), "Unauthenticated"},
        {"sign-in", login("alice", "pw"), withKind},
        {"sign-up", signUp("a@x.io", "secret", "Ann"), withKind},
        {"verify", verify("a@x.io", "123456"), withKind},
        {"resend", resend("a@x.io"), withKind},
        {"reset request", resetRequest("a@x.io"), plain},
        {"new password", setNewPassword("a@x.io", "123456", "secret"), plain},
        {"recovery", recoveryReset("bob", "RC-1", "longpass"), plain},
        {"forced change", forcedChange("newpass12"), plain},
        {"sign-out still signs out", logout(), "Unauthenticated"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.auth->failure =
            test::thrown(AuthFlowException(AuthFlowErrorKind::connectionFailed, QStringLiteral("api.example.com")));
        EXPECT_EQ(world.run(c.send), (QStringList{"Loading", c.outcome}));
    }

    SCOPED_TRACE("any other failure is its text without the exception prefix");
    World world;
    world.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    EXPECT_EQ(world.run(login("alice", "pw")).back(), refused("Invalid login credentials"));
    world.auth->failure = test::thrown(AuthFlowException(AuthFlowErrorKind::emailAlreadyRegistered));
    EXPECT_EQ(world.run(signUp("a@x.io", "secret", "Ann")).back(),
              QStringLiteral("Error(This email already has an account.|emailAlreadyRegistered|-)"));
}

TEST(AuthBloc, ErrorTextsInTheInterfaceLanguage)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    struct Case {
        AuthError error;
        QString english;
        QString persian;
    };
    const std::vector<Case> cases = {
        {AuthError(QStringLiteral("This email already has an account."), AuthFlowErrorKind::emailAlreadyRegistered),
         QStringLiteral("This email already has an account. Sign in instead, or use “Forgot password”."),
         QStringLiteral("این ایمیل قبلاً حساب کاربری دارد. وارد شوید یا از «فراموشی رمز عبور» استفاده کنید.")},
        {AuthError(QStringLiteral("Could not connect to the server."), AuthFlowErrorKind::connectionFailed),
         QStringLiteral("Could not connect to the server. Check your internet connection and try again."),
         QStringLiteral("اتصال به سرور برقرار نشد. اینترنت را بررسی کنید و دوباره تلاش کنید.")},
        // the host is for the log only
        {AuthError(QStringLiteral("Could not connect to db.example.org."), AuthFlowErrorKind::connectionFailed,
                   QStringLiteral("db.example.org")),
         QStringLiteral("Could not connect to the server. Check your internet connection and try again."),
         QStringLiteral("اتصال به سرور برقرار نشد. اینترنت را بررسی کنید و دوباره تلاش کنید.")},
        // the auth service's English texts and the holder's refusals become catalogue texts
        {AuthError(QStringLiteral("Invalid login credentials")), QStringLiteral("Wrong username or password."),
         QStringLiteral("نام کاربری یا گذرواژه نادرست است.")},
        {AuthError(QStringLiteral("Request rate limit reached")),
         QStringLiteral("Too many attempts. Please wait a few minutes and try again."),
         QStringLiteral("تلاش\u200Cها بیش از حد بود. چند دقیقه صبر کنید و دوباره تلاش کنید.")},
        {AuthError(QStringLiteral("For security purposes, too many attempts. Try again in a few minutes.")),
         QStringLiteral("Too many attempts. Please wait a few minutes and try again."),
         QStringLiteral("تلاش\u200Cها بیش از حد بود. چند دقیقه صبر کنید و دوباره تلاش کنید.")},
        {AuthError(QStringLiteral("An unexpected error occurred. Please try again.")),
         QStringLiteral("Something went wrong. Please try again."),
         QStringLiteral("مشکلی پیش آمد. لطفاً دوباره تلاش کنید.")},
        {AuthError(QStringLiteral("Please enter your username and password.")),
         QStringLiteral("Please enter your username and password."),
         QStringLiteral("لطفاً نام کاربری و گذرواژه\u0654 خود را وارد کنید.")},
        {AuthError(QStringLiteral("Password must be at least 8 characters.")),
         QStringLiteral("Password must be at least 8 characters."),
         QStringLiteral("گذرواژه باید دست\u200Cکم ۸ نویسه باشد.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.message.toStdString());
        EXPECT_EQ(c.error.localized(*en), c.english);
        EXPECT_EQ(c.error.localized(*fa), c.persian);
    }
}

TEST(AuthBloc, EveryStateReachesListenersEvenWhenAlikeAndOverlappingRequestsEachReport)
{
    World world;
    world.seen.clear();
    world.bloc.add(AuthLoginRequested{{}, QString(), QString()});
    world.bloc.add(AuthLoginRequested{{}, QString(), QString()});
    EXPECT_TRUE(test::waitUntil([&] { return world.seen.size() == 2; }, 1000));

    world.seen.clear();
    world.auth->hold = true;
    world.bloc.add(AuthResendCodeRequested{{}, QStringLiteral("a@x.io")});
    world.bloc.add(AuthLoginRequested{{}, QStringLiteral("alice"), QStringLiteral("pw")});
    EXPECT_EQ(world.seen, (QStringList{"Loading", "Loading"})) << "the second does not wait for the first";
    world.auth->hold = false;
    ASSERT_TRUE(test::waitUntil([&] { return world.seen.size() == 4; }, 3000));
    EXPECT_TRUE(world.seen.contains("ResendCodeSuccess"));
    EXPECT_TRUE(world.seen.contains("Authenticated(user-1)"));
}

TEST(AuthBloc, LogsTheRequestsButNeverAPasswordOrCode)
{
    World world;
    world.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    world.run(login("alice", "Sup3r-Secret-Pass"));
    world.run(recoveryReset("bob", "RC-ZX81-QQ", "Another-Secret-9"));
    world.auth->failure = nullptr;
    world.run(setNewPassword("a@x.io", "918273", "Third-Secret-7"));
    const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Login requested")));
    // who tried to sign in is masked as an e-mail address is
    EXPECT_TRUE(log.contains(QStringLiteral("Login failed for al***")));
    EXPECT_FALSE(log.contains(QStringLiteral("alice")));
    EXPECT_TRUE(log.contains(QStringLiteral("Recovery-code reset failed")));
    for (const char *secret : {"Sup3r-Secret-Pass", "RC-ZX81-QQ", "Another-Secret-9", "918273", "Third-Secret-7"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

// Every handler, on its success and on its failure: the request's own line is logged, but no password, e-mail
// code or recovery code it carried.
TEST(AuthBloc, NoHandlerLogsAPasswordOrACodeOnSuccessOrFailure)
{
    struct Case {
        const char *what;
        Send send;
        QString line; // the handler's first log line
        QStringList secrets;
    };
    const std::vector<Case> cases = {
        {"check", check(), "Checking existing session...", {}},
        {"sign-in", login("alice", "Pw-Login-4417"), "Login requested", {"Pw-Login-4417"}},
        {"sign-up", signUp("a@x.io", "Pw-SignUp-8812", "Ann"), "Sign-up requested for: ", {"Pw-SignUp-8812"}},
        {"verify", verify("a@x.io", "730194"), "Verify email requested for: ", {"730194"}},
        {"resend", resend("a@x.io"), "Resend code requested for: ", {}},
        {"reset request", resetRequest("a@x.io"), "Password reset requested for: ", {}},
        {"new password", setNewPassword("a@x.io", "582036", "Pw-Reset-2290"), "Set new password requested for: ",
         {"582036", "Pw-Reset-2290"}},
        {"recovery", recoveryReset("bob", "RQ7KM2XP", "Pw-Recover-6631"), "Recovery-code reset requested",
         {"RQ7KM2XP", "Pw-Recover-6631"}},
        {"forced change", forcedChange("Pw-Forced-5503"), "Forced password change requested", {"Pw-Forced-5503"}},
        {"sign-out", logout(), "Logout requested", {}},
    };
    for (const bool failing : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (failing ? ", failing" : ", succeeding"));
            AppLogger::resetForTests();
            World world;
            world.auth->current = world.auth->user;
            if (failing)
                world.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("refused by the service")));
            world.run(c.send);
            const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
            EXPECT_TRUE(log.contains(c.line)) << log.toStdString();
            if (failing && c.line != QStringLiteral("Checking existing session...")) {
                EXPECT_TRUE(log.contains(QStringLiteral("refused by the service"))) << "the failure is logged";
            }
            for (const QString &secret : c.secrets)
                EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in " << log.toStdString();
        }
}
