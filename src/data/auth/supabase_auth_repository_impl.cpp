#include "data/auth/supabase_auth_repository_impl.h"

#include "core/logging/app_logger.h"
#include "core/async/deadline.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/session/clinic_session.h"
#include "domain/entities/auth_flow_exception.h"

namespace orvik {

namespace {
const QString kAuthRepoTag = QStringLiteral("AuthRepo");
const QString kUnexpected = QStringLiteral("An unexpected error occurred. Please try again.");

[[noreturn]] void fail(const QString &message)
{
    throw AuthRepositoryException(message);
}
} // namespace

SupabaseAuthRepositoryImpl::SupabaseAuthRepositoryImpl(std::shared_ptr<AuthIdentityStrategy> strategy,
                                                       MustChangeCleared mustChangeCleared, SupabaseClient *client,
                                                       Clock &clock)
    : strategy_(std::move(strategy)), mustChangeCleared_(std::move(mustChangeCleared)), client_(client), clock_(clock)
{
    if (!mustChangeCleared_)
        // the registry builds the repository without a hook: the flag lives in the process-wide session
        mustChangeCleared_ = []() -> QCoro::Task<> {
            ClinicSession &session = ClinicSession::instance();
            session.mustChangePassword = false;
            co_await session.persistMustChange();
        };
}

SupabaseClient &SupabaseAuthRepositoryImpl::client() const
{
    return client_ ? *client_ : SupabaseClient::instance();
}

QJsonObject SupabaseAuthRepositoryImpl::signUpMetadata(const QString &displayName)
{
    return QJsonObject{{QStringLiteral("display_name"), displayName}};
}

std::exception_ptr SupabaseAuthRepositoryImpl::handleError(const QString &operation, std::exception_ptr error)
{
    const QString text = errorText(error);
    const auto stack = errorStackTrace(error);
    try {
        std::rethrow_exception(error);
    } catch (const AuthFlowException &) {
        return error;
    } catch (...) {
    }
    bool socket = false;
    try {
        std::rethrow_exception(error);
    } catch (const SocketException &) {
        socket = true;
    } catch (...) {
    }
    if (socket || text.contains(QStringLiteral("SocketException"))
        || text.contains(QStringLiteral("Failed host lookup"))) {
        AppLogger::error(kAuthRepoTag, operation + QStringLiteral(" — network failure"), error, stack);
        return std::make_exception_ptr(
            AuthFlowException(AuthFlowErrorKind::connectionFailed, AuthFlowException::hostFromNetworkError(text)));
    }
    try {
        std::rethrow_exception(error);
    } catch (const AuthApiException &e) {
        AppLogger::error(kAuthRepoTag,
                         operation + QStringLiteral(" — auth error: ") + e.message() + QStringLiteral(" (status: ")
                             + QString::number(e.status()) + QStringLiteral(")"),
                         error, stack);
        if (e.code() == QStringLiteral("user_already_exists")
            || e.message().toLower().contains(QStringLiteral("already registered")))
            return std::make_exception_ptr(AuthFlowException(AuthFlowErrorKind::emailAlreadyRegistered));
        return std::make_exception_ptr(AuthRepositoryException(e.message()));
    } catch (...) {
    }
    if (text.contains(QStringLiteral("security purposes")) || text.contains(QStringLiteral("rate"))) {
        AppLogger::warning(kAuthRepoTag, operation + QStringLiteral(" — rate limited: ") + text);
        QString message = text;
        message.remove(QStringLiteral("Exception: "));
        return std::make_exception_ptr(AuthRepositoryException(message));
    }
    AppLogger::error(kAuthRepoTag, operation + QStringLiteral(" — unexpected error"), error, stack);
    return std::make_exception_ptr(AuthRepositoryException(kUnexpected));
}

QCoro::Task<std::optional<QJsonObject>> SupabaseAuthRepositoryImpl::readProfile(QString userId)
{
    RestQuery query = client().from(QStringLiteral("profiles"));
    query.select().eq(QStringLiteral("id"), userId);
    co_return co_await query.maybeSingle();
}

User SupabaseAuthRepositoryImpl::userOf(const QString &id, const std::optional<QJsonObject> &profile)
{
    User u;
    u.id = id;
    if (profile) {
        const QJsonValue name = profile->value(QStringLiteral("display_name"));
        if (name.isString())
            u.displayName = name.toString();
        u.mustChangePassword = profile->value(QStringLiteral("must_change_password")).toBool(false);
    }
    return u;
}

QCoro::Task<User> SupabaseAuthRepositoryImpl::login(QString identifier, QString password)
{
    AppLogger::info(kAuthRepoTag, QStringLiteral("login() called for an identifier"));
    std::exception_ptr failure;
    bool signedIn = false;
    User user;
    try {
        const QString email = co_await strategy_->toAuthEmail(identifier);
        const AuthResponse answer = co_await client().auth().signInWithPassword(email, password);
        if (!answer.user)
            fail(QStringLiteral("Login failed: no user returned."));
        signedIn = answer.session.has_value();
        const QString id = answer.user->id;
        AppLogger::info(kAuthRepoTag, QStringLiteral("Supabase auth OK — userId: ") + id);
        AppLogger::info(kAuthRepoTag, QStringLiteral("Fetching profile for ") + id + QStringLiteral("..."));
        const auto profile = co_await readProfile(id);
        AppLogger::info(kAuthRepoTag, QStringLiteral("Profile loaded"));
        user = userOf(id, profile);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return user;
    try {
        std::rethrow_exception(failure);
    } catch (const AuthApiException &e) {
        // a cached name that now signs in to nothing is resolved afresh next time
        if (e.code() == QStringLiteral("invalid_credentials"))
            strategy_->forget(identifier);
    } catch (...) {
    }
    if (signedIn) {
        // A failed login leaves no live session behind.
        try {
            co_await client().auth().signOut();
        } catch (...) {
        }
    }
    std::rethrow_exception(handleError(QStringLiteral("login"), failure));
}

QCoro::Task<User> SupabaseAuthRepositoryImpl::signUp(QString email, QString password, QString displayName)
{
    std::exception_ptr failure;
    User user;
    try {
        AppLogger::info(kAuthRepoTag, QStringLiteral("signUp() called for: ") + email);
        const AuthResponse answer = co_await client().auth().signUp(email, password, signUpMetadata(displayName));
        if (!answer.user)
            fail(QStringLiteral("Sign up failed: no user returned."));
        if (!answer.session && (!answer.user->identities || answer.user->identities->isEmpty()))
            throw AuthFlowException(AuthFlowErrorKind::emailAlreadyRegistered);
        AppLogger::info(kAuthRepoTag, QStringLiteral("Sign-up OK — userId: ") + answer.user->id);
        user.id = answer.user->id;
        user.displayName = displayName;
        user.mustChangePassword = false;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(handleError(QStringLiteral("signUp"), failure));
    co_return user;
}

QCoro::Task<User> SupabaseAuthRepositoryImpl::verifyEmailCode(QString email, QString code)
{
    std::exception_ptr failure;
    User user;
    try {
        AppLogger::info(kAuthRepoTag, QStringLiteral("verifyEmailCode() called for: ") + email);
        const AuthResponse answer = co_await client().auth().verifyOtp(email, code, QStringLiteral("signup"));
        if (!answer.user)
            fail(QStringLiteral("Verification failed: no user returned."));
        AppLogger::info(kAuthRepoTag, QStringLiteral("Email verified OK — userId: ") + answer.user->id);
        const auto profile = co_await readProfile(answer.user->id);
        user = userOf(answer.user->id, profile);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(handleError(QStringLiteral("verifyEmailCode"), failure));
    co_return user;
}

QCoro::Task<> SupabaseAuthRepositoryImpl::resendEmailCode(QString email)
{
    std::exception_ptr failure;
    try {
        AppLogger::info(kAuthRepoTag, QStringLiteral("resendEmailCode() called for: ") + email);
        co_await client().auth().resend(email, QStringLiteral("signup"));
        AppLogger::info(kAuthRepoTag, QStringLiteral("Resend email code OK for: ") + email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(handleError(QStringLiteral("resendEmailCode"), failure));
}

QCoro::Task<> SupabaseAuthRepositoryImpl::sendPasswordResetCode(QString email)
{
    if (!strategy_->offersEmailReset())
        fail(QStringLiteral("Email reset is not available in this region. Use a recovery code."));
    std::exception_ptr failure;
    try {
        AppLogger::info(kAuthRepoTag, QStringLiteral("sendPasswordResetCode() called for: ") + email);
        co_await client().auth().resetPasswordForEmail(email);
        AppLogger::info(kAuthRepoTag, QStringLiteral("Password reset code sent to: ") + email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(handleError(QStringLiteral("sendPasswordResetCode"), failure));
}

QCoro::Task<> SupabaseAuthRepositoryImpl::resetPassword(QString email, QString code, QString newPassword)
{
    if (!strategy_->offersEmailReset())
        fail(QStringLiteral("Email reset is not available in this region. Use a recovery code."));
    std::exception_ptr failure;
    try {
        AppLogger::info(kAuthRepoTag, QStringLiteral("resetPassword() called for: ") + email);
        const AuthResponse answer = co_await client().auth().verifyOtp(email, code, QStringLiteral("recovery"));
        if (!answer.session)
            fail(QStringLiteral("Invalid or expired reset code."));
        AppLogger::info(kAuthRepoTag, QStringLiteral("Recovery code verified for: ") + email);
        co_await client().auth().updatePassword(newPassword);
        AppLogger::info(kAuthRepoTag, QStringLiteral("Password updated for: ") + email);
        co_await client().auth().signOut();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(handleError(QStringLiteral("resetPassword"), failure));
}

QCoro::Task<> SupabaseAuthRepositoryImpl::resetWithRecoveryCode(QString username, QString code, QString newPassword)
{
    std::exception_ptr failure;
    try {
        AppLogger::info(kAuthRepoTag, QStringLiteral("resetWithRecoveryCode() called"));
        QJsonValue body;
        std::exception_ptr callFailure;
        try {
            const FunctionResponse answer = co_await client().invoke(
                QStringLiteral("recovery-code-reset"),
                jsonBodyOf(QStringLiteral("username"), username.trimmed(), QStringLiteral("code"), code.trimmed(),
                           QStringLiteral("new_password"), newPassword));
            body = answer.data;
        } catch (const FunctionException &e) {
            // a refusal's body carries {"ok": false, "error": text} as well
            if (e.isFetchFailure())
                throw;
            body = e.details();
        }
        if (body.isObject() && body.toObject().value(QStringLiteral("ok")) == QJsonValue(true)) {
            AppLogger::info(kAuthRepoTag, QStringLiteral("Recovery-code reset OK"));
        } else {
            const QJsonValue error = body.toObject().value(QStringLiteral("error"));
            fail(body.isObject() && error.isString() ? error.toString()
                                                     : QStringLiteral("Invalid username or recovery code."));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(handleError(QStringLiteral("resetWithRecoveryCode"), failure));
}

QCoro::Task<User> SupabaseAuthRepositoryImpl::changeOwnPassword(QString newPassword)
{
    std::exception_ptr failure;
    User user;
    try {
        AppLogger::info(kAuthRepoTag, QStringLiteral("changeOwnPassword() called"));
        const auto session = client().auth().currentSession();
        if (!session)
            fail(QStringLiteral("You must be signed in to change your password."));
        const QString id = session->user.id;
        co_await client().auth().updatePassword(newPassword);
        std::exception_ptr clearFailure;
        try {
            RestQuery query = client().from(QStringLiteral("profiles"));
            query.eq(QStringLiteral("id"), id);
            co_await query.update(jsonBodyOf(QStringLiteral("must_change_password"), false));
        } catch (...) {
            clearFailure = std::current_exception();
        }
        if (clearFailure)
            AppLogger::info(kAuthRepoTag,
                            QStringLiteral("clear must_change_password skipped: ") + errorText(clearFailure));
        if (mustChangeCleared_)
            co_await mustChangeCleared_();
        const auto profile = co_await readProfile(id);
        user = userOf(id, profile);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(handleError(QStringLiteral("changeOwnPassword"), failure));
    co_return user;
}

QCoro::Task<> SupabaseAuthRepositoryImpl::logout()
{
    AppLogger::info(kAuthRepoTag, QStringLiteral("logout() called"));
    std::exception_ptr failure;
    try {
        auto signOut = client().auth().signOut();
        co_await withDeadline(std::move(signOut), std::chrono::seconds(5), clock_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        AppLogger::info(kAuthRepoTag, QStringLiteral("Signed out successfully"));
        co_return;
    }
    AppLogger::info(kAuthRepoTag,
                    QStringLiteral("Server sign-out unavailable (") + errorText(failure)
                        + QStringLiteral(") - clearing the local session so the device is signed out regardless"));
    try {
        co_await client().auth().signOut();
    } catch (...) {
    }
}

QCoro::Task<std::optional<User>> SupabaseAuthRepositoryImpl::getCurrentUser()
{
    const auto session = client().auth().currentSession();
    if (!session) {
        AppLogger::info(kAuthRepoTag, QStringLiteral("getCurrentUser() — no active session"));
        co_return std::nullopt;
    }
    const QString id = session->user.id;
    AppLogger::info(kAuthRepoTag, QStringLiteral("getCurrentUser() — found userId: ") + id);
    std::optional<QJsonObject> profile;
    std::exception_ptr failure;
    try {
        profile = co_await readProfile(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        AppLogger::info(kAuthRepoTag,
                        QStringLiteral("getCurrentUser() — profile unavailable, using session: ") + errorText(failure));
    User user = userOf(id, profile);
    if (!profile || !profile->value(QStringLiteral("display_name")).isString()) {
        const QJsonValue meta = session->user.userMetadata.value(QStringLiteral("display_name"));
        user.displayName = meta.isString() ? std::optional<QString>(meta.toString()) : std::nullopt;
    }
    co_return user;
}

bool SupabaseAuthRepositoryImpl::isLoggedIn() const
{
    return client().auth().currentSession().has_value();
}

} // namespace orvik
