#pragma once

#include "core/async/stream.h"
#include "core/secure/secure_local_storage.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/supabase_session.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace orvik {

// The auth service of the hosted backend: password sign-in, sign-up and e-mail codes with PKCE,
// refresh, the user, sign-out. The session lives in SecureLocalStorage between runs and every
// change is announced on onAuthStateChange().
class SupabaseAuth {
public:
    SupabaseAuth(QString baseUrl, QString anonKey, HttpTransport &transport,
                 std::shared_ptr<SecureLocalStorage> storage, std::chrono::milliseconds timeout);

    // Reads the kept session; an expired one is refreshed (kept as it is while the server is out of reach).
    QCoro::Task<> restoreSession();

    QCoro::Task<AuthResponse> signInWithPassword(QString email, QString password);
    QCoro::Task<AuthResponse> signUp(QString email, QString password, QJsonObject data);
    QCoro::Task<AuthResponse> verifyOtp(QString email, QString token, QString type);
    QCoro::Task<> resend(QString email, QString type);
    QCoro::Task<> resetPasswordForEmail(QString email);
    QCoro::Task<AuthResponse> exchangeCodeForSession(QString authCode);
    QCoro::Task<AuthUser> updatePassword(QString password);
    QCoro::Task<AuthSession> refreshSession();
    // Ends the session here at once (storage and listeners), then tells the server within the limit.
    QCoro::Task<> signOut();

    std::optional<AuthSession> currentSession() const { return session_; }
    // The current state first (initial session), then every change.
    Stream<AuthState> onAuthStateChange() const;

    // The bearer for a request: the session's access token, refreshed when about to expire, else the anon key.
    QCoro::Task<QString> bearerToken();

private:
    QCoro::Task<QJsonValue> post(QString path, QByteArray body, std::optional<QString> bearer = std::nullopt,
                                 QByteArray method = "POST");
    QCoro::Task<> adopt(AuthSession session, AuthChangeEvent event);
    QCoro::Task<> dropSession();
    AuthResponse responseOf(const QJsonValue &answer);
    QJsonObject pkceFields();

    QString baseUrl_;
    QString anonKey_;
    HttpTransport &transport_;
    std::shared_ptr<SecureLocalStorage> storage_;
    std::chrono::milliseconds timeout_;
    std::optional<AuthSession> session_;
    std::optional<QString> codeVerifier_;
    Broadcaster<AuthState> changes_;
    std::shared_ptr<std::optional<AuthSession>> current_ = std::make_shared<std::optional<AuthSession>>();
    bool refreshing_ = false;
    Broadcaster<bool> refreshDone_;
};

} // namespace orvik
