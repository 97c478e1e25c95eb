#include "data/datasources/remote/supabase_session.h"

namespace orvik {

std::optional<AuthUser> AuthUser::fromJson(const QJsonObject &json)
{
    const QString id = json.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return std::nullopt;
    AuthUser u;
    u.id = id;
    u.email = json.value(QStringLiteral("email")).toString();
    u.userMetadata = json.value(QStringLiteral("user_metadata")).toObject();
    if (json.value(QStringLiteral("identities")).isArray())
        u.identities = json.value(QStringLiteral("identities")).toArray();
    u.raw = json;
    return u;
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject &json, const QDateTime &now)
{
    const QString access = json.value(QStringLiteral("access_token")).toString();
    const auto user = AuthUser::fromJson(json.value(QStringLiteral("user")).toObject());
    if (access.isEmpty() || !user)
        return std::nullopt;
    AuthSession s;
    s.accessToken = access;
    s.refreshToken = json.value(QStringLiteral("refresh_token")).toString();
    s.expiresAt = json.value(QStringLiteral("expires_at")).toInteger();
    if (s.expiresAt == 0) {
        s.expiresAt = now.toSecsSinceEpoch() + json.value(QStringLiteral("expires_in")).toInteger(3600);
    }
    s.user = *user;
    s.raw = json;
    s.raw.insert(QStringLiteral("expires_at"), s.expiresAt);
    return s;
}

} // namespace orvik
