#pragma once

#include "core/async/stream.h"
#include "data/auth/auth_use_cases.h"
#include "domain/entities/auth_flow_exception.h"
#include "domain/entities/user.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace orvik {

class AppLocalizations;

// --- events: the requests of the sign-in screens ---

struct AuthEvent { };
struct AuthCheckRequested : AuthEvent { };
struct AuthLoginRequested : AuthEvent {
    QString identifier; // user name or e-mail address
    QString password;
};
struct AuthSignUpRequested : AuthEvent {
    QString email;
    QString password;
    QString displayName;
};
struct AuthVerifyEmailRequested : AuthEvent {
    QString email;
    QString code;
};
struct AuthResendCodeRequested : AuthEvent {
    QString email;
};
struct AuthPasswordResetRequested : AuthEvent {
    QString email;
};
struct AuthSetNewPasswordRequested : AuthEvent {
    QString email;
    QString code;
    QString newPassword;
};
struct AuthRecoveryCodeResetRequested : AuthEvent {
    QString username;
    QString code;
    QString newPassword;
};
struct AuthForcedPasswordChangeRequested : AuthEvent {
    QString newPassword;
};
struct AuthLogoutRequested : AuthEvent { };

// --- states ---

// The base of the holder's states (the backend client's own AuthState is its session event).
struct AuthBlocState {
    virtual ~AuthBlocState() = default;
};
struct AuthInitial final : AuthBlocState { };
struct AuthLoading final : AuthBlocState { };
struct AuthUnauthenticated final : AuthBlocState { };
struct AuthAuthenticated final : AuthBlocState {
    explicit AuthAuthenticated(User u) : user(std::move(u)) { }
    User user;
};
// Signed in, but an administrator reset the password: a new one comes first.
struct AuthMustChangePassword final : AuthBlocState {
    explicit AuthMustChangePassword(User u) : user(std::move(u)) { }
    User user;
};
struct AuthError final : AuthBlocState {
    explicit AuthError(QString m, std::optional<AuthFlowErrorKind> k = std::nullopt,
                       std::optional<QString> h = std::nullopt)
        : message(std::move(m)), kind(k), host(std::move(h))
    {
    }
    QString message;
    std::optional<AuthFlowErrorKind> kind;
    std::optional<QString> host;

    // A sign-in flow failure keeps its kind and host; any other error is its text without "Exception: ".
    static AuthError from(std::exception_ptr error);
    // Only the text, whatever the error was.
    static AuthError plain(std::exception_ptr error);

    // The catalogue text a page shows in the interface language: the flow failures, the auth service's
    // texts and the holder's refusals each have one; anything else shows the catalogue's unexpected-error text.
    QString localized(const AppLocalizations &messages) const;
};
struct AuthSignUpSuccess final : AuthBlocState {
    explicit AuthSignUpSuccess(QString e) : email(std::move(e)) { }
    QString email;
};
struct AuthResendCodeSuccess final : AuthBlocState { };
struct AuthPasswordResetEmailSent final : AuthBlocState {
    explicit AuthPasswordResetEmailSent(QString e) : email(std::move(e)) { }
    QString email; // trimmed
};
struct AuthPasswordResetSuccess final : AuthBlocState { };

// Shared and immutable: every emitted state is a new object, so listeners hear each one, also when it
// looks like the one before.
using AuthStatePtr = std::shared_ptr<const AuthBlocState>;

// The ten operations the holder runs.
struct AuthUseCases {
    std::shared_ptr<CheckAuthUseCase> checkAuth;
    std::shared_ptr<LoginUseCase> login;
    std::shared_ptr<LogoutUseCase> logout;
    std::shared_ptr<SignUpUseCase> signUp;
    std::shared_ptr<VerifyEmailUseCase> verifyEmail;
    std::shared_ptr<ResendEmailCodeUseCase> resendEmailCode;
    std::shared_ptr<SendPasswordResetUseCase> sendPasswordReset;
    std::shared_ptr<ResetPasswordUseCase> resetPassword;
    std::shared_ptr<ResetWithRecoveryCodeUseCase> resetWithRecoveryCode;
    std::shared_ptr<ChangeOwnPasswordUseCase> changeOwnPassword;

    // Each from the service registry.
    static AuthUseCases fromRegistry();
};

// The one state holder of signing in, shared by every sign-in screen. Adding an event returns at once;
// its progress and outcome arrive as states. Requests are not queued: overlapping ones each report in
// the order their calls finish. UI thread only.
class AuthBloc {
public:
    explicit AuthBloc(AuthUseCases useCases);
    ~AuthBloc();
    AuthBloc(const AuthBloc &) = delete;
    AuthBloc &operator=(const AuthBloc &) = delete;

    const AuthStatePtr &state() const;
    const Observable<AuthStatePtr> &states() const;
    template <class S>
    const S *stateAs() const
    {
        return dynamic_cast<const S *>(state().get());
    }

    void add(const AuthCheckRequested &event);
    void add(const AuthLoginRequested &event);
    void add(const AuthSignUpRequested &event);
    void add(const AuthVerifyEmailRequested &event);
    void add(const AuthResendCodeRequested &event);
    void add(const AuthPasswordResetRequested &event);
    void add(const AuthSetNewPasswordRequested &event);
    void add(const AuthRecoveryCodeResetRequested &event);
    void add(const AuthForcedPasswordChangeRequested &event);
    void add(const AuthLogoutRequested &event);

    struct Core;

private:
    // handlers hold the core, so a request still running when the holder goes finishes harmlessly
    std::shared_ptr<Core> core_;
};

} // namespace orvik
