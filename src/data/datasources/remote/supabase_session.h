#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvik {

// The auth service's user.
struct AuthUser {
    QString id;
    QString email;
    QJsonObject userMetadata;
    std::optional<QJsonArray> identities;
    QJsonObject raw;

    static std::optional<AuthUser> fromJson(const QJsonObject &json);
    bool operator==(const AuthUser &o) const { return raw == o.raw; }
};

// A signed-in session: its tokens, when the access token expires, and its user.
struct AuthSession {
    QString accessToken;
    QString refreshToken;
    qint64 expiresAt = 0; // seconds since the epoch
    AuthUser user;
    QJsonObject raw;

    static std::optional<AuthSession> fromJson(const QJsonObject &json, const QDateTime &now);
    bool expiresWithin(qint64 seconds, const QDateTime &now) const
    {
        return expiresAt - now.toSecsSinceEpoch() <= seconds;
    }
    bool operator==(const AuthSession &o) const { return raw == o.raw; }
};

enum class AuthChangeEvent { initialSession, signedIn, signedOut, tokenRefreshed, userUpdated, passwordRecovery };

struct AuthState {
    AuthChangeEvent event;
    std::optional<AuthSession> session;
    bool operator==(const AuthState &o) const { return event == o.event && session == o.session; }
};

struct AuthResponse {
    std::optional<AuthUser> user;
    std::optional<AuthSession> session;
};

} // namespace orvik
