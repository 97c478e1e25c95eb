#pragma once

#include "standin_http.h"
#include "standin_jwt.h"
#include "standin_rows.h"
#include "standin_throttle.h"

#include <optional>

namespace standin {

// /auth/v1/*: password and PKCE sign-in, sign-up with e-mail codes, verification, resend, recovery,
// refresh with rotation, the user, sign-out. E-mails are "sent" to the mailbox table (and printed).
class AuthService {
public:
    AuthService(Db &db, RowStore &rows, Jwt &jwt, QByteArray anonKey, int accessTtlSeconds);

    Response handle(const Request &request, const QString &subpath);
    // The caller behind a bearer token, or the refusal to answer with.
    std::optional<Caller> callerOf(const QByteArray &bearer, Response *refusal);

    struct NewUser {
        QString id;
        QString email;
    };
    // Creates a confirmed account with its profile (seeding and the team functions).
    NewUser createConfirmedUser(const QString &email, const QString &password, const QString &username,
                                const QString &displayName, bool mustChangePassword = false);
    void setPassword(const QString &userId, const QString &password);
    bool checkPassword(const QString &userId, const QString &password);
    std::optional<QVariantMap> userByUsername(const QString &username);
    std::optional<QVariantMap> userById(const QString &id);

private:
    Response passwordGrant(const Request &request);
    Response refreshGrant(const Request &request);
    Response pkceGrant(const Request &request);
    Response signUp(const Request &request);
    Response verify(const Request &request);
    Response resend(const Request &request);
    Response recover(const Request &request);
    Response userGet(const Caller &caller);
    Response userPut(const Request &request, const Caller &caller);
    Response logout(const Caller &caller);

    QJsonObject userJson(const QVariantMap &row, bool withIdentities = true);
    QJsonObject issueSession(const QString &userId, const QString &sessionId = {});
    // Mints a code of the given type, records it hashed and puts the e-mail into the mailbox.
    void sendCode(const QString &email, const QString &userId, const QString &type, const QString &codeChallenge);
    std::optional<QVariantMap> userByEmail(const QString &email);
    std::optional<Response> emailThrottled(const QString &email);

    Db &db_;
    RowStore &rows_;
    Jwt &jwt_;
    QByteArray anonKey_;
    int accessTtl_;
    Throttle throttle_;
};

} // namespace standin
