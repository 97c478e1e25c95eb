#include "presentation/features/auth/bloc/auth_bloc.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/logging/email_pattern.h"
#include "l10n/app_localizations.h"

namespace orvik {

namespace {

const QString kAuthBlocTag = QStringLiteral("AuthBloc");

QString withoutExceptionPrefix(std::exception_ptr error)
{
    return errorText(error).remove(QStringLiteral("Exception: "));
}

auth::AuthState signedIn(const User &user)
{
    if (user.mustChangePassword)
        return AuthMustChangePassword(user);
    return AuthAuthenticated(user);
}

void logFailure(const QString &line, std::exception_ptr error)
{
    AppLogger::error(kAuthBlocTag, line, error, errorStackTrace(error));
}

} // namespace

// --- AuthError ---

AuthError AuthError::from(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthFlowException &e) {
        return AuthError(e.message(), e.kind(), e.host());
    } catch (...) {
    }
    return plain(error);
}

AuthError AuthError::plain(std::exception_ptr error)
{
    return AuthError(withoutExceptionPrefix(error));
}

QString AuthError::localized(const AppLocalizations &messages) const
{
    // The host a connection failed to is for the log: the same text whatever was typed in.
    if (kind)
        return *kind == AuthFlowErrorKind::emailAlreadyRegistered ? messages.authEmailAlreadyRegistered()
                                                                  : messages.authConnectionFailed();
    using Text = QString (AppLocalizations::*)() const;
    // The auth service's English texts and the holder's own refusals; the original is in the log.
    static const QList<std::pair<QString, Text>> known{
        {QStringLiteral("Invalid login credentials"), &AppLocalizations::authWrongCredentials},
        {QStringLiteral("Invalid username or password."), &AppLocalizations::authWrongCredentials},
        {QStringLiteral("Email not confirmed"), &AppLocalizations::authEmailNotConfirmed},
        {QStringLiteral("invalid_code"), &AppLocalizations::authRecoveryCodeInvalid},
        {QStringLiteral("Invalid username or recovery code."), &AppLocalizations::authRecoveryCodeInvalid},
        {QStringLiteral("weak_password"), &AppLocalizations::authPasswordTooShort},
        {QStringLiteral("Password should be at least 6 characters."), &AppLocalizations::authPasswordTooShort},
        {QStringLiteral("Password must be at least 6 characters."), &AppLocalizations::authPasswordTooShort},
        {QStringLiteral("Password must be at least 8 characters."), &AppLocalizations::newPasswordTooShort},
        {QStringLiteral("Please fill in all fields."), &AppLocalizations::authFillAllFields},
        {QStringLiteral("Please enter your username and password."), &AppLocalizations::authIdentifierAndPasswordRequired},
        {QStringLiteral("Please enter a valid 6-digit code."), &AppLocalizations::authCodeSixDigits},
        {QStringLiteral("Please enter the 6-digit code from your email."), &AppLocalizations::authCodeSixDigits},
        {QStringLiteral("Please enter a valid email address."), &AppLocalizations::signInEmailInvalid},
        {QStringLiteral("Please enter your username."), &AppLocalizations::recoveryUsernameRequired},
        {QStringLiteral("Please enter a recovery code."), &AppLocalizations::recoveryCodeRequired},
    };
    const QString text = message.trimmed();
    // a flow failure that reached the holder as its text only
    if (text == AuthFlowException(AuthFlowErrorKind::emailAlreadyRegistered).message())
        return messages.authEmailAlreadyRegistered();
    if (text.startsWith(QStringLiteral("Could not connect to ")))
        return messages.authConnectionFailed();
    for (const auto &[english, member] : known)
        if (text == english)
            return (messages.*member)();
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("rate limit")) || lower.contains(QStringLiteral("security purposes"))
        || lower.contains(QStringLiteral("rate exceeded")) || lower.contains(QStringLiteral("too many")))
        return messages.authRateLimited();
    return messages.authUnexpected();
}

// --- the use cases from the registry ---

AuthUseCases AuthUseCases::fromRegistry()
{
    AuthUseCases u;
    u.checkAuth = sl().get<CheckAuthUseCase>();
    u.login = sl().get<LoginUseCase>();
    u.logout = sl().get<LogoutUseCase>();
    u.signUp = sl().get<SignUpUseCase>();
    u.verifyEmail = sl().get<VerifyEmailUseCase>();
    u.resendEmailCode = sl().get<ResendEmailCodeUseCase>();
    u.sendPasswordReset = sl().get<SendPasswordResetUseCase>();
    u.resetPassword = sl().get<ResetPasswordUseCase>();
    u.resetWithRecoveryCode = sl().get<ResetWithRecoveryCodeUseCase>();
    u.changeOwnPassword = sl().get<ChangeOwnPasswordUseCase>();
    return u;
}

// --- the holder ---

struct AuthBloc::Core {
    explicit Core(AuthUseCases u) : useCases(std::move(u)) { }

    void publish(auth::AuthState state) { states.set(std::move(state)); }
    void refuse(const QString &message) { publish(AuthError(message)); }

    AuthUseCases useCases;
    Observable<auth::AuthState> states;
};

namespace {

using Core = AuthBloc::Core;

QCoro::Task<> checkSession(std::shared_ptr<Core> core)
{
    AppLogger::info(kAuthBlocTag, QStringLiteral("Checking existing session..."));
    core->publish(AuthLoading{});
    try {
        auto checking = core->useCases.checkAuth->call();
        const std::optional<User> user = co_await std::move(checking);
        if (!user) {
            AppLogger::info(kAuthBlocTag, QStringLiteral("No session found"));
            core->publish(AuthUnauthenticated{});
        } else {
            AppLogger::info(kAuthBlocTag, QStringLiteral("Session found: ") + user->id);
            core->publish(signedIn(*user));
        }
    } catch (...) {
        // an unreadable session counts as signed out
        logFailure(QStringLiteral("Session check failed"), std::current_exception());
        core->publish(AuthUnauthenticated{});
    }
}

QCoro::Task<> logIn(std::shared_ptr<Core> core, AuthLoginRequested event)
{
    if (event.identifier.isEmpty() || event.password.isEmpty()) {
        core->refuse(QStringLiteral("Please enter your username and password."));
        co_return;
    }
    AppLogger::info(kAuthBlocTag, QStringLiteral("Login requested"));
    core->publish(AuthLoading{});
    try {
        auto signingIn = core->useCases.login->call(event.identifier, event.password);
        const User user = co_await std::move(signingIn);
        AppLogger::info(kAuthBlocTag, QStringLiteral("Login successful: ") + user.id);
        core->publish(signedIn(user));
    } catch (...) {
        logFailure(QStringLiteral("Login failed for ") + maskedSignInName(event.identifier), std::current_exception());
        core->publish(AuthError::from(std::current_exception()));
    }
}

QCoro::Task<> signUp(std::shared_ptr<Core> core, AuthSignUpRequested event)
{
    if (event.email.isEmpty() || event.password.isEmpty() || event.displayName.isEmpty()) {
        core->refuse(QStringLiteral("Please fill in all fields."));
        co_return;
    }
    if (event.password.size() < 6) {
        core->refuse(QStringLiteral("Password must be at least 6 characters."));
        co_return;
    }
    AppLogger::info(kAuthBlocTag, QStringLiteral("Sign-up requested for: ") + event.email);
    core->publish(AuthLoading{});
    try {
        auto signingUp = core->useCases.signUp->call(event.email, event.password, event.displayName);
        const User user = co_await std::move(signingUp);
        AppLogger::info(kAuthBlocTag, QStringLiteral("Sign-up successful: ") + user.id);
        core->publish(AuthSignUpSuccess(event.email));
    } catch (...) {
        logFailure(QStringLiteral("Sign-up failed for ") + event.email, std::current_exception());
        core->publish(AuthError::from(std::current_exception()));
    }
}

QCoro::Task<> verifyEmail(std::shared_ptr<Core> core, AuthVerifyEmailRequested event)
{
    if (event.code.size() != 6) {
        core->refuse(QStringLiteral("Please enter a valid 6-digit code."));
        co_return;
    }
    AppLogger::info(kAuthBlocTag, QStringLiteral("Verify email requested for: ") + event.email);
    core->publish(AuthLoading{});
    try {
        auto verifying = core->useCases.verifyEmail->call(event.email, event.code);
        const User user = co_await std::move(verifying);
        AppLogger::info(kAuthBlocTag, QStringLiteral("Email verification successful: ") + user.id);
        core->publish(AuthAuthenticated(user));
    } catch (...) {
        logFailure(QStringLiteral("Email verification failed for ") + event.email, std::current_exception());
        core->publish(AuthError::from(std::current_exception()));
    }
}

QCoro::Task<> resendCode(std::shared_ptr<Core> core, AuthResendCodeRequested event)
{
    AppLogger::info(kAuthBlocTag, QStringLiteral("Resend code requested for: ") + event.email);
    core->publish(AuthLoading{});
    try {
        auto resending = core->useCases.resendEmailCode->call(event.email);
        co_await std::move(resending);
        core->publish(AuthResendCodeSuccess{});
    } catch (...) {
        logFailure(QStringLiteral("Resend code failed for ") + event.email, std::current_exception());
        core->publish(AuthError::from(std::current_exception()));
    }
}

QCoro::Task<> requestPasswordReset(std::shared_ptr<Core> core, AuthPasswordResetRequested event)
{
    const QString email = event.email.trimmed();
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        core->refuse(QStringLiteral("Please enter a valid email address."));
        co_return;
    }
    AppLogger::info(kAuthBlocTag, QStringLiteral("Password reset requested for: ") + email);
    core->publish(AuthLoading{});
    try {
        auto sending = core->useCases.sendPasswordReset->call(email);
        co_await std::move(sending);
        AppLogger::info(kAuthBlocTag, QStringLiteral("Password reset code sent to: ") + email);
        core->publish(AuthPasswordResetEmailSent(email));
    } catch (...) {
        logFailure(QStringLiteral("Password reset failed for ") + email, std::current_exception());
        core->publish(AuthError::plain(std::current_exception()));
    }
}

QCoro::Task<> setNewPassword(std::shared_ptr<Core> core, AuthSetNewPasswordRequested event)
{
    const QString code = event.code.trimmed();
    if (code.size() != 6) {
        core->refuse(QStringLiteral("Please enter the 6-digit code from your email."));
        co_return;
    }
    if (event.newPassword.size() < 6) {
        core->refuse(QStringLiteral("Password must be at least 6 characters."));
        co_return;
    }
    AppLogger::info(kAuthBlocTag, QStringLiteral("Set new password requested for: ") + event.email);
    core->publish(AuthLoading{});
    try {
        auto resetting = core->useCases.resetPassword->call(event.email, code, event.newPassword);
        co_await std::move(resetting);
        AppLogger::info(kAuthBlocTag, QStringLiteral("Password reset successful for: ") + event.email);
        core->publish(AuthPasswordResetSuccess{});
    } catch (...) {
        logFailure(QStringLiteral("Set new password failed for ") + event.email, std::current_exception());
        core->publish(AuthError::plain(std::current_exception()));
    }
}

QCoro::Task<> resetWithRecoveryCode(std::shared_ptr<Core> core, AuthRecoveryCodeResetRequested event)
{
    const QString username = event.username.trimmed();
    const QString code = event.code.trimmed();
    if (username.isEmpty()) {
        core->refuse(QStringLiteral("Please enter your username."));
        co_return;
    }
    if (code.isEmpty()) {
        core->refuse(QStringLiteral("Please enter a recovery code."));
        co_return;
    }
    if (event.newPassword.size() < 8) {
        core->refuse(QStringLiteral("Password must be at least 8 characters."));
        co_return;
    }
    AppLogger::info(kAuthBlocTag, QStringLiteral("Recovery-code reset requested"));
    core->publish(AuthLoading{});
    try {
        auto resetting = core->useCases.resetWithRecoveryCode->call(username, code, event.newPassword);
        co_await std::move(resetting);
        AppLogger::info(kAuthBlocTag, QStringLiteral("Recovery-code reset successful"));
        core->publish(AuthPasswordResetSuccess{});
    } catch (...) {
        logFailure(QStringLiteral("Recovery-code reset failed"), std::current_exception());
        core->publish(AuthError::plain(std::current_exception()));
    }
}

QCoro::Task<> changePassword(std::shared_ptr<Core> core, AuthForcedPasswordChangeRequested event)
{
    if (event.newPassword.size() < 8) {
        core->refuse(QStringLiteral("Password must be at least 8 characters."));
        co_return;
    }
    AppLogger::info(kAuthBlocTag, QStringLiteral("Forced password change requested"));
    core->publish(AuthLoading{});
    try {
        auto changing = core->useCases.changeOwnPassword->call(event.newPassword);
        const User user = co_await std::move(changing);
        AppLogger::info(kAuthBlocTag, QStringLiteral("Forced password change successful: ") + user.id);
        core->publish(AuthAuthenticated(user));
    } catch (...) {
        logFailure(QStringLiteral("Forced password change failed"), std::current_exception());
        core->publish(AuthError::plain(std::current_exception()));
    }
}

QCoro::Task<> logOut(std::shared_ptr<Core> core)
{
    AppLogger::info(kAuthBlocTag, QStringLiteral("Logout requested"));
    core->publish(AuthLoading{});
    std::exception_ptr failure;
    try {
        auto leaving = core->useCases.logout->call();
        co_await std::move(leaving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logFailure(QStringLiteral("Logout failed, signing out locally anyway: ") + errorText(failure), failure);
    else
        AppLogger::info(kAuthBlocTag, QStringLiteral("Logout complete"));
    core->publish(AuthUnauthenticated{});
}

void start(QCoro::Task<> handler)
{
    // every handler catches its own failures; this only keeps the task from being dropped unlogged
    fireAndForget(std::move(handler), kAuthBlocTag, QStringLiteral("auth request"));
}

} // namespace

AuthBloc::AuthBloc(AuthUseCases useCases) : core_(std::make_shared<Core>(std::move(useCases)))
{
}

AuthBloc::~AuthBloc() = default;

const auth::AuthState &AuthBloc::state() const
{
    return core_->states.value();
}
const Observable<auth::AuthState> &AuthBloc::states() const
{
    return core_->states;
}

void AuthBloc::add(const AuthCheckRequested &)
{
    start(checkSession(core_));
}
void AuthBloc::add(const AuthLoginRequested &event)
{
    start(logIn(core_, event));
}
void AuthBloc::add(const AuthSignUpRequested &event)
{
    start(signUp(core_, event));
}
void AuthBloc::add(const AuthVerifyEmailRequested &event)
{
    start(verifyEmail(core_, event));
}
void AuthBloc::add(const AuthResendCodeRequested &event)
{
    start(resendCode(core_, event));
}
void AuthBloc::add(const AuthPasswordResetRequested &event)
{
    start(requestPasswordReset(core_, event));
}
void AuthBloc::add(const AuthSetNewPasswordRequested &event)
{
    start(setNewPassword(core_, event));
}
void AuthBloc::add(const AuthRecoveryCodeResetRequested &event)
{
    start(resetWithRecoveryCode(core_, event));
}
void AuthBloc::add(const AuthForcedPasswordChangeRequested &event)
{
    start(changePassword(core_, event));
}
void AuthBloc::add(const AuthLogoutRequested &)
{
    start(logOut(core_));
}

} // namespace orvik
