#include "data/datasources/remote/supabase_auth.h"

#include "core/logging/app_logger.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/json_body.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace orvik {

namespace {
const QString kSupabaseAuthTag = QStringLiteral("SupabaseAuth");
const qint64 kRefreshMarginSeconds = 60;

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

SupabaseAuth::SupabaseAuth(QString baseUrl, QString anonKey, HttpTransport &transport,
                           std::shared_ptr<SecureLocalStorage> storage, std::chrono::milliseconds timeout)
    : baseUrl_(std::move(baseUrl)), anonKey_(std::move(anonKey)), transport_(transport), storage_(std::move(storage)),
      timeout_(timeout)
{
}

Stream<AuthState> SupabaseAuth::onAuthStateChange() const
{
    auto changes = changes_.stream();
    std::weak_ptr<std::optional<AuthSession>> current = current_;
    return Stream<AuthState>([changes, current](Stream<AuthState>::OnData onData, Stream<AuthState>::OnError onError) {
        if (auto c = current.lock())
            onData(AuthState{AuthChangeEvent::initialSession, *c});
        return changes.listen(onData, onError);
    });
}

QCoro::Task<QJsonValue> SupabaseAuth::post(QString path, QByteArray body, std::optional<QString> bearer, QByteArray method)
{
    HttpRequest request;
    request.method = method;
    request.url = QUrl(baseUrl_ + QStringLiteral("/auth/v1/") + path);
    using Header = QPair<QByteArray, QByteArray>;
    request.headers.append(Header("apikey", anonKey_.toUtf8()));
    request.headers.append(Header("Authorization", "Bearer " + bearer.value_or(anonKey_).toUtf8()));
    request.headers.append(Header("Content-Type", "application/json"));
    request.headers.append(Header("Accept", "application/json"));
    request.body = std::move(body);
    request.timeout = timeout_;
    HttpResponse response;
    try {
        response = co_await transport_.send(std::move(request));
    } catch (...) {
        throw AuthRetryableFetchException(std::current_exception());
    }
    const QJsonValue answer = parseJsonValue(response.body);
    if (!response.ok()) {
        const QJsonObject o = answer.toObject();
        QString message = o.value(QStringLiteral("msg")).toString();
        for (const char *key : {"message", "error_description", "error"})
            if (message.isEmpty())
                message = o.value(QLatin1String(key)).toString();
        if (message.isEmpty())
            message = QString::fromUtf8(response.body);
        QString code = o.value(QStringLiteral("error_code")).toString();
        if (code.isEmpty())
            code = o.value(QStringLiteral("error")).toString();
        if (code.isEmpty())
            code = QString::number(response.status);
        throw AuthApiException(message, response.status, code);
    }
    co_return answer;
}

AuthResponse SupabaseAuth::responseOf(const QJsonValue &answer)
{
    const QJsonObject o = answer.toObject();
    AuthResponse r;
    r.session = AuthSession::fromJson(o, transport_.clock().now());
    if (r.session)
        r.user = r.session->user;
    else if (o.value(QStringLiteral("user")).isObject())
        r.user = AuthUser::fromJson(o.value(QStringLiteral("user")).toObject());
    else
        r.user = AuthUser::fromJson(o);
    return r;
}

QJsonObject SupabaseAuth::pkceFields()
{
    // A fresh verifier per flow; the server keeps only its SHA-256 challenge.
    QByteArray random(32, Qt::Uninitialized);
    for (auto &c : random)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    codeVerifier_ = base64Url(random);
    return QJsonObject{{QStringLiteral("code_challenge"),
                        base64Url(QCryptographicHash::hash(codeVerifier_->toUtf8(), QCryptographicHash::Sha256))},
                       {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
}

QCoro::Task<> SupabaseAuth::adopt(AuthSession session, AuthChangeEvent event)
{
    session_ = session;
    *current_ = session;
    co_await storage_->persistSession(QString::fromUtf8(jsonBytes(session.raw)));
    changes_.add(AuthState{event, session});
}

QCoro::Task<> SupabaseAuth::dropSession()
{
    const bool had = session_.has_value();
    session_.reset();
    current_->reset();
    co_await storage_->removePersistedSession();
    if (had)
        changes_.add(AuthState{AuthChangeEvent::signedOut, std::nullopt});
}

QCoro::Task<> SupabaseAuth::restoreSession()
{
    const auto stored = co_await storage_->accessToken();
    if (!stored || stored->isEmpty())
        co_return;
    const auto parsed =
        AuthSession::fromJson(QJsonDocument::fromJson(stored->toUtf8()).object(), transport_.clock().now());
    if (!parsed) {
        AppLogger::warning(kSupabaseAuthTag, QStringLiteral("stored session unreadable; starting signed out"));
        co_await storage_->removePersistedSession();
        co_return;
    }
    session_ = parsed;
    *current_ = parsed;
    if (!parsed->expiresWithin(kRefreshMarginSeconds, transport_.clock().now()))
        co_return;
    std::exception_ptr failure;
    try {
        co_await refreshSession();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // refused: refreshSession has ended the session; unreachable: keep it, the next request refreshes it
        AppLogger::info(kSupabaseAuthTag, QStringLiteral("session refresh at start failed: ") + errorText(failure));
    }
}

QCoro::Task<AuthResponse> SupabaseAuth::signInWithPassword(QString email, QString password)
{
    const QJsonValue answer =
        co_await post(QStringLiteral("token?grant_type=password"),
                      jsonBodyOf(QStringLiteral("email"), email, QStringLiteral("password"), password));
    AuthResponse r = responseOf(answer);
    if (r.session)
        co_await adopt(*r.session, AuthChangeEvent::signedIn);
    co_return r;
}

QCoro::Task<AuthResponse> SupabaseAuth::signUp(QString email, QString password, QJsonObject data)
{
    const QJsonObject pkce = pkceFields();
    const QJsonValue answer = co_await post(
        QStringLiteral("signup"),
        jsonBodyOf(QStringLiteral("email"), email, QStringLiteral("password"), password, QStringLiteral("data"), data,
                   QStringLiteral("code_challenge"), pkce.value(QStringLiteral("code_challenge")),
                   QStringLiteral("code_challenge_method"), pkce.value(QStringLiteral("code_challenge_method"))));
    AuthResponse r = responseOf(answer);
    if (r.session)
        co_await adopt(*r.session, AuthChangeEvent::signedIn);
    co_return r;
}

QCoro::Task<AuthResponse> SupabaseAuth::verifyOtp(QString email, QString token, QString type)
{
    const QJsonValue answer = co_await post(
        QStringLiteral("verify"),
        jsonBodyOf(QStringLiteral("email"), email, QStringLiteral("token"), token, QStringLiteral("type"), type));
    AuthResponse r = responseOf(answer);
    if (r.session)
        co_await adopt(*r.session,
                       type == QStringLiteral("recovery") ? AuthChangeEvent::passwordRecovery
                                                          : AuthChangeEvent::signedIn);
    co_return r;
}

QCoro::Task<> SupabaseAuth::resend(QString email, QString type)
{
    const QJsonObject pkce = pkceFields();
    co_await post(QStringLiteral("resend"),
                  jsonBodyOf(QStringLiteral("email"), email, QStringLiteral("type"), type,
                             QStringLiteral("code_challenge"), pkce.value(QStringLiteral("code_challenge")),
                             QStringLiteral("code_challenge_method"),
                             pkce.value(QStringLiteral("code_challenge_method"))));
}

QCoro::Task<> SupabaseAuth::resetPasswordForEmail(QString email)
{
    const QJsonObject pkce = pkceFields();
    co_await post(QStringLiteral("recover"),
                  jsonBodyOf(QStringLiteral("email"), email, QStringLiteral("code_challenge"),
                             pkce.value(QStringLiteral("code_challenge")), QStringLiteral("code_challenge_method"),
                             pkce.value(QStringLiteral("code_challenge_method"))));
}

QCoro::Task<AuthResponse> SupabaseAuth::exchangeCodeForSession(QString authCode)
{
    if (!codeVerifier_)
        throw AuthApiException(QStringLiteral("No code verifier for this flow"), 400,
                               QStringLiteral("pkce_missing_verifier"));
    const QJsonValue answer =
        co_await post(QStringLiteral("token?grant_type=pkce"),
                      jsonBodyOf(QStringLiteral("auth_code"), authCode, QStringLiteral("code_verifier"), *codeVerifier_));
    codeVerifier_.reset();
    AuthResponse r = responseOf(answer);
    if (r.session)
        co_await adopt(*r.session, AuthChangeEvent::signedIn);
    co_return r;
}

QCoro::Task<AuthUser> SupabaseAuth::updatePassword(QString password)
{
    if (!session_)
        throw AuthApiException(QStringLiteral("Auth session missing!"), 400, QStringLiteral("session_missing"));
    const QString bearer = co_await bearerToken();
    const QJsonValue answer =
        co_await post(QStringLiteral("user"), jsonBodyOf(QStringLiteral("password"), password), bearer, "PUT");
    const auto user = AuthUser::fromJson(answer.toObject());
    if (!user)
        throw AuthApiException(QStringLiteral("No user in the answer"), 500, QStringLiteral("unexpected_failure"));
    if (session_) {
        AuthSession s = *session_;
        s.user = *user;
        s.raw.insert(QStringLiteral("user"), user->raw);
        co_await adopt(s, AuthChangeEvent::userUpdated);
    }
    co_return *user;
}

QCoro::Task<AuthSession> SupabaseAuth::refreshSession()
{
    if (!session_)
        throw AuthApiException(QStringLiteral("Auth session missing!"), 400, QStringLiteral("session_missing"));
    if (refreshing_) {
        co_await firstValue(refreshDone_.stream());
        if (!session_)
            throw AuthApiException(QStringLiteral("Auth session missing!"), 400, QStringLiteral("session_missing"));
        const AuthSession current = *session_;
        co_return current;
    }
    refreshing_ = true;
    std::exception_ptr failure;
    bool refused = false;
    try {
        const QJsonValue answer = co_await post(QStringLiteral("token?grant_type=refresh_token"),
                                                jsonBodyOf(QStringLiteral("refresh_token"), session_->refreshToken));
        const auto fresh = AuthSession::fromJson(answer.toObject(), transport_.clock().now());
        if (!fresh)
            throw AuthApiException(QStringLiteral("No session in the refresh answer"), 500,
                                   QStringLiteral("unexpected_failure"));
        co_await adopt(*fresh, AuthChangeEvent::tokenRefreshed);
    } catch (const AuthApiException &) {
        failure = std::current_exception();
        refused = true;
    } catch (...) {
        failure = std::current_exception();
    }
    refreshing_ = false;
    if (refused) // the server no longer knows this session: it has ended here too
        co_await dropSession();
    refreshDone_.add(!failure);
    if (failure)
        std::rethrow_exception(failure);
    const AuthSession current = *session_;
    co_return current;
}

QCoro::Task<QString> SupabaseAuth::bearerToken()
{
    if (!session_)
        co_return QString(anonKey_); // a copy: g++ 12 moves from a member named in co_return
    if (session_->expiresWithin(kRefreshMarginSeconds, transport_.clock().now())) {
        // A refused refresh ends the session (the anon key goes); an unreachable server leaves the
        // request to fail on its own with the token it has.
        try {
            co_await refreshSession();
        } catch (...) {
        }
    }
    const QString token = session_ ? session_->accessToken : anonKey_;
    co_return token;
}

QCoro::Task<> SupabaseAuth::signOut()
{
    if (!session_)
        co_return;
    const QString token = session_->accessToken;
    co_await dropSession();
    // The local session is gone whatever the server answers; the server call only revokes the tokens.
    co_await post(QStringLiteral("logout"), QByteArray("{}"), token);
}

} // namespace orvik
