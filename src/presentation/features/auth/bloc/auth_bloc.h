#pragma once

#include "core/async/stream.h"
#include "data/auth/auth_use_cases.h"
#include "domain/entities/auth_flow_exception.h"
#include "domain/entities/user.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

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

// --- states: plain values, without equality ---

struct AuthInitial { };
struct AuthLoading { };
struct AuthUnauthenticated { };
struct AuthAuthenticated {
    explicit AuthAuthenticated(User u) : user(std::move(u)) { }
    User user;
};
// Signed in, but an administrator reset the password: a new one comes first.
struct AuthMustChangePassword {
    explicit AuthMustChangePassword(User u) : user(std::move(u)) { }
    User user;
};
struct AuthError {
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
struct AuthSignUpSuccess {
    explicit AuthSignUpSuccess(QString e) : email(std::move(e)) { }
    QString email;
};
struct AuthResendCodeSuccess { };
struct AuthPasswordResetEmailSent {
    explicit AuthPasswordResetEmailSent(QString e) : email(std::move(e)) { }
    QString email; // trimmed
};
struct AuthPasswordResetSuccess { };

namespace auth {

// The holder's one state value: one of the ten above. It lives in orvik::auth because orvik::AuthState is the
// backend client's session event. It has no equality on purpose, so every state emitted reaches the listeners,
// also one alike to the one before.
class AuthState {
public:
    using Value = std::variant<AuthInitial, AuthLoading, AuthUnauthenticated, AuthAuthenticated, AuthMustChangePassword,
                               AuthError, AuthSignUpSuccess, AuthResendCodeSuccess, AuthPasswordResetEmailSent,
                               AuthPasswordResetSuccess>;

    AuthState() = default;
    template <class S>
        requires(!std::is_same_v<std::remove_cvref_t<S>, AuthState> && std::is_constructible_v<Value, S &&>)
    AuthState(S &&state) : value_(std::forward<S>(state)) // NOLINT: each state converts
    {
    }

    // The state as that kind, or none.
    template <class S>
    const S *as() const
    {
        return std::get_if<S>(&value_);
    }
    template <class S>
    bool is() const
    {
        return std::holds_alternative<S>(value_);
    }
    const Value &value() const { return value_; }

private:
    Value value_;
};

} // namespace auth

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

    const auth::AuthState &state() const;
    const Observable<auth::AuthState> &states() const;
    template <class S>
    const S *stateAs() const
    {
        return state().as<S>();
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
