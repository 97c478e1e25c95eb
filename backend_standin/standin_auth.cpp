#include "standin_auth.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTextStream>
#include <QUuid>

namespace standin {

namespace {

const qint64 kCodeLifetimeMs = 60LL * 60 * 1000;
const qint64 kEmailWindowMs = 60LL * 1000;

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool validEmail(const QString &email)
{
    static const QRegularExpression re(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return re.match(email).hasMatch();
}

std::optional<Response> weakPassword(const QString &password)
{
    if (password.size() < 6)
        return authError(422, QStringLiteral("weak_password"),
                         QStringLiteral("Password should be at least 6 characters."));
    return std::nullopt;
}

QString lowerTrim(const QString &s)
{
    return s.trimmed().toLower();
}

} // namespace

AuthService::AuthService(Db &db, RowStore &rows, Jwt &jwt, QByteArray anonKey, int accessTtlSeconds)
    : db_(db), rows_(rows), jwt_(jwt), anonKey_(std::move(anonKey)), accessTtl_(accessTtlSeconds)
{
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS auth_users(id TEXT PRIMARY KEY, email TEXT UNIQUE NOT NULL, "
                            "username TEXT UNIQUE, password_hash TEXT NOT NULL, salt TEXT NOT NULL, confirmed_at TEXT, "
                            "user_metadata TEXT NOT NULL DEFAULT '{}', created_at TEXT NOT NULL)"));
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS auth_sessions(id TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
                            "revoked INTEGER NOT NULL DEFAULT 0)"));
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS auth_refresh_tokens(token_hash TEXT PRIMARY KEY, "
                            "session_id TEXT NOT NULL, user_id TEXT NOT NULL, revoked INTEGER NOT NULL DEFAULT 0)"));
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS auth_codes(email TEXT NOT NULL, type TEXT NOT NULL, "
                            "code_hash TEXT NOT NULL, expires_ms INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0)"));
    db_.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS auth_flows(auth_code_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
                       "type TEXT NOT NULL, code_challenge TEXT NOT NULL, expires_ms INTEGER NOT NULL, "
                       "used INTEGER NOT NULL DEFAULT 0)"));
    // What a mail catcher would hold: the e-mails the stand-in sent.
    db_.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS mailbox(id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT NOT NULL, "
                       "type TEXT NOT NULL, code TEXT NOT NULL, auth_code TEXT, sent_at TEXT NOT NULL)"));
}

std::optional<Caller> AuthService::callerOf(const QByteArray &bearer, Response *refusal)
{
    if (bearer == anonKey_)
        return Caller{};
    const auto claims = jwt_.verify(bearer);
    if (!claims || claims->value(QStringLiteral("role")).toString() != QStringLiteral("authenticated")) {
        *refusal = restError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT could not be decoded"));
        return std::nullopt;
    }
    if (claims->value(QStringLiteral("exp")).toInteger() <= QDateTime::currentSecsSinceEpoch()) {
        *refusal = restError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT expired"));
        return std::nullopt;
    }
    const QString sessionId = claims->value(QStringLiteral("session_id")).toString();
    const QVariant revoked = db_.scalar(QStringLiteral("SELECT revoked FROM auth_sessions WHERE id = ?"), {sessionId});
    if (!revoked.isValid() || revoked.toInt() != 0) {
        *refusal = restError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT session has ended"));
        return std::nullopt;
    }
    Caller c;
    c.anon = false;
    c.userId = claims->value(QStringLiteral("sub")).toString();
    c.email = claims->value(QStringLiteral("email")).toString();
    c.sessionId = sessionId;
    return c;
}

Response AuthService::handle(const Request &request, const QString &subpath)
{
    const QString grant = request.param(QStringLiteral("grant_type")).value_or(QString());
    if (request.method == "POST" && subpath == QStringLiteral("token")) {
        if (grant == QStringLiteral("password"))
            return passwordGrant(request);
        if (grant == QStringLiteral("refresh_token"))
            return refreshGrant(request);
        if (grant == QStringLiteral("pkce"))
            return pkceGrant(request);
        return authError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("Unsupported grant type"));
    }
    if (request.method == "POST" && subpath == QStringLiteral("signup"))
        return signUp(request);
    if (request.method == "POST" && subpath == QStringLiteral("verify"))
        return verify(request);
    if (request.method == "POST" && subpath == QStringLiteral("resend"))
        return resend(request);
    if (request.method == "POST" && subpath == QStringLiteral("recover"))
        return recover(request);
    if (subpath == QStringLiteral("user") || subpath == QStringLiteral("logout")) {
        const QByteArray auth = request.header("authorization");
        Response refusal;
        const auto caller = callerOf(auth.startsWith("Bearer ") ? auth.mid(7) : QByteArray(), &refusal);
        if (!caller || caller->anon)
            return authError(401, QStringLiteral("no_authorization"),
                             QStringLiteral("This endpoint requires a valid Bearer token"));
        if (subpath == QStringLiteral("logout") && request.method == "POST")
            return logout(*caller);
        if (request.method == "GET")
            return userGet(*caller);
        if (request.method == "PUT")
            return userPut(request, *caller);
    }
    return authError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

QJsonObject AuthService::userJson(const QVariantMap &row, bool withIdentities)
{
    const QString id = row.value(QStringLiteral("id")).toString();
    const QString email = row.value(QStringLiteral("email")).toString();
    QJsonArray identities;
    if (withIdentities)
        identities.append(QJsonObject{{QStringLiteral("id"), id},
                                      {QStringLiteral("user_id"), id},
                                      {QStringLiteral("provider"), QStringLiteral("email")},
                                      {QStringLiteral("identity_data"),
                                       QJsonObject{{QStringLiteral("sub"), id}, {QStringLiteral("email"), email}}}});
    const QVariant confirmed = row.value(QStringLiteral("confirmed_at"));
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("email"), email},
        {QStringLiteral("email_confirmed_at"), confirmed.isNull() ? QJsonValue() : QJsonValue(confirmed.toString())},
        {QStringLiteral("user_metadata"),
         QJsonDocument::fromJson(row.value(QStringLiteral("user_metadata")).toString().toUtf8()).object()},
        {QStringLiteral("app_metadata"), QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")}}},
        {QStringLiteral("identities"), identities},
        {QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString()},
    };
}

QJsonObject AuthService::issueSession(const QString &userId, const QString &existingSession)
{
    QString sessionId = existingSession;
    if (sessionId.isEmpty()) {
        sessionId = newId();
        db_.exec(QStringLiteral("INSERT INTO auth_sessions(id, user_id) VALUES(?, ?)"), {sessionId, userId});
    }
    const auto user = userById(userId);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString email = user ? user->value(QStringLiteral("email")).toString() : QString();
    const QByteArray access = jwt_.sign(QJsonObject{{QStringLiteral("sub"), userId},
                                                    {QStringLiteral("email"), email},
                                                    {QStringLiteral("role"), QStringLiteral("authenticated")},
                                                    {QStringLiteral("aud"), QStringLiteral("authenticated")},
                                                    {QStringLiteral("session_id"), sessionId},
                                                    {QStringLiteral("jti"), newId()},
                                                    {QStringLiteral("iat"), now},
                                                    {QStringLiteral("exp"), now + accessTtl_}});
    const QByteArray refresh = randomToken(24);
    db_.exec(QStringLiteral("INSERT INTO auth_refresh_tokens(token_hash, session_id, user_id) VALUES(?, ?, ?)"),
             {QString::fromLatin1(sha256Hex(refresh)), sessionId, userId});
    return QJsonObject{{QStringLiteral("access_token"), QString::fromLatin1(access)},
                       {QStringLiteral("token_type"), QStringLiteral("bearer")},
                       {QStringLiteral("expires_in"), accessTtl_},
                       {QStringLiteral("expires_at"), now + accessTtl_},
                       {QStringLiteral("refresh_token"), QString::fromLatin1(refresh)},
                       {QStringLiteral("user"), user ? userJson(*user) : QJsonObject()}};
}

std::optional<QVariantMap> AuthService::userByEmail(const QString &email)
{
    const auto rows = db_.query(QStringLiteral("SELECT * FROM auth_users WHERE email = ?"), {lowerTrim(email)});
    return rows.empty() ? std::nullopt : std::optional<QVariantMap>(rows.front());
}

std::optional<QVariantMap> AuthService::userById(const QString &id)
{
    const auto rows = db_.query(QStringLiteral("SELECT * FROM auth_users WHERE id = ?"), {id});
    return rows.empty() ? std::nullopt : std::optional<QVariantMap>(rows.front());
}

std::optional<QVariantMap> AuthService::userByUsername(const QString &username)
{
    const auto rows = db_.query(QStringLiteral("SELECT * FROM auth_users WHERE username = ?"), {lowerTrim(username)});
    return rows.empty() ? std::nullopt : std::optional<QVariantMap>(rows.front());
}

bool AuthService::checkPassword(const QString &userId, const QString &password)
{
    const auto user = userById(userId);
    if (!user)
        return false;
    return passwordHash(password, user->value(QStringLiteral("salt")).toByteArray())
        == user->value(QStringLiteral("password_hash")).toByteArray();
}

void AuthService::setPassword(const QString &userId, const QString &password)
{
    const QByteArray salt = randomToken(12);
    db_.exec(QStringLiteral("UPDATE auth_users SET password_hash = ?, salt = ? WHERE id = ?"),
             {QString::fromLatin1(passwordHash(password, salt)), QString::fromLatin1(salt), userId});
}

AuthService::NewUser AuthService::createConfirmedUser(const QString &email, const QString &password,
                                                      const QString &username, const QString &displayName,
                                                      bool mustChangePassword)
{
    const QString id = newId();
    const QByteArray salt = randomToken(12);
    const QString now = isoNow(QDateTime::currentDateTimeUtc());
    db_.exec(
        QStringLiteral("INSERT INTO auth_users(id, email, username, password_hash, salt, confirmed_at, user_metadata, "
                       "created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, lowerTrim(email), username.isEmpty() ? QVariant() : QVariant(lowerTrim(username)),
         QString::fromLatin1(passwordHash(password, salt)), QString::fromLatin1(salt), now,
         QString::fromUtf8(
             QJsonDocument(QJsonObject{{QStringLiteral("display_name"), displayName}}).toJson(QJsonDocument::Compact)),
         now});
    rows_.put(QStringLiteral("profiles"),
              QJsonObject{{QStringLiteral("id"), id},
                          {QStringLiteral("display_name"), displayName},
                          {QStringLiteral("must_change_password"), mustChangePassword}});
    return {id, lowerTrim(email)};
}

std::optional<Response> AuthService::emailThrottled(const QString &email)
{
    const QString key = QStringLiteral("mail:") + lowerTrim(email);
    if (throttle_.allow(key, 1, kEmailWindowMs))
        return std::nullopt;
    return authError(429, QStringLiteral("over_email_send_rate_limit"),
                     QStringLiteral("For security purposes, you can only request this after %1 seconds.")
                         .arg(throttle_.retryAfter(key, kEmailWindowMs)));
}

void AuthService::sendCode(const QString &email, const QString &userId, const QString &type, const QString &codeChallenge)
{
    const QString code = randomDigits(6);
    const qint64 expires = QDateTime::currentMSecsSinceEpoch() + kCodeLifetimeMs;
    db_.exec(QStringLiteral("UPDATE auth_codes SET used = 1 WHERE email = ? AND type = ?"), {email, type});
    db_.exec(QStringLiteral("INSERT INTO auth_codes(email, type, code_hash, expires_ms) VALUES(?, ?, ?, ?)"),
             {email, type, QString::fromLatin1(sha256Hex(code.toUtf8())), expires});
    QVariant authCode;
    if (!codeChallenge.isEmpty()) {
        const QString flowCode = newId();
        db_.exec(QStringLiteral("INSERT INTO auth_flows(auth_code_hash, user_id, type, code_challenge, expires_ms) "
                                "VALUES(?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(sha256Hex(flowCode.toUtf8())), userId, type, codeChallenge, expires});
        authCode = flowCode;
    }
    db_.exec(QStringLiteral("INSERT INTO mailbox(email, type, code, auth_code, sent_at) VALUES(?, ?, ?, ?, ?)"),
             {email, type, code, authCode, isoNow(QDateTime::currentDateTimeUtc())});
    QTextStream(stdout) << "[mail] " << type << " code for " << email << ": " << code << Qt::endl;
}

Response AuthService::passwordGrant(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString email = lowerTrim(body.value(QStringLiteral("email")).toString());
    const QString password = body.value(QStringLiteral("password")).toString();
    const QString key = QStringLiteral("signin:") + email;
    const auto user = userByEmail(email);
    if (!user || !checkPassword(user->value(QStringLiteral("id")).toString(), password)) {
        if (!throttle_.allow(key, 10, 5 * 60 * 1000))
            return authError(429, QStringLiteral("over_request_rate_limit"),
                             QStringLiteral("Request rate limit reached"));
        return authError(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
    }
    if (user->value(QStringLiteral("confirmed_at")).isNull())
        return authError(400, QStringLiteral("email_not_confirmed"), QStringLiteral("Email not confirmed"));
    throttle_.clear(key);
    return jsonResponse(200, issueSession(user->value(QStringLiteral("id")).toString()));
}

Response AuthService::refreshGrant(const Request &request)
{
    const QString token = request.jsonObject().value(QStringLiteral("refresh_token")).toString();
    const auto rows =
        db_.query(QStringLiteral("SELECT t.session_id, t.user_id, t.revoked, s.revoked AS session_revoked "
                                 "FROM auth_refresh_tokens t JOIN auth_sessions s ON s.id = t.session_id "
                                 "WHERE t.token_hash = ?"),
                  {QString::fromLatin1(sha256Hex(token.toUtf8()))});
    if (rows.empty() || rows.front().value(QStringLiteral("session_revoked")).toInt() != 0)
        return authError(400, QStringLiteral("refresh_token_not_found"),
                         QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    if (rows.front().value(QStringLiteral("revoked")).toInt() != 0)
        return authError(400, QStringLiteral("refresh_token_already_used"),
                         QStringLiteral("Invalid Refresh Token: Already Used"));
    db_.exec(QStringLiteral("UPDATE auth_refresh_tokens SET revoked = 1 WHERE token_hash = ?"),
             {QString::fromLatin1(sha256Hex(token.toUtf8()))});
    return jsonResponse(200,
                        issueSession(rows.front().value(QStringLiteral("user_id")).toString(),
                                     rows.front().value(QStringLiteral("session_id")).toString()));
}

Response AuthService::pkceGrant(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString authCode = body.value(QStringLiteral("auth_code")).toString();
    const QString verifier = body.value(QStringLiteral("code_verifier")).toString();
    const QString hash = QString::fromLatin1(sha256Hex(authCode.toUtf8()));
    const auto rows =
        db_.query(QStringLiteral("SELECT * FROM auth_flows WHERE auth_code_hash = ? AND used = 0 AND expires_ms > ?"),
                  {hash, QDateTime::currentMSecsSinceEpoch()});
    const QString challenge =
        QString::fromLatin1(base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)));
    if (rows.empty() || rows.front().value(QStringLiteral("code_challenge")).toString() != challenge)
        return authError(400, QStringLiteral("bad_code_verifier"),
                         QStringLiteral("code challenge does not match previously saved code verifier"));
    db_.exec(QStringLiteral("UPDATE auth_flows SET used = 1 WHERE auth_code_hash = ?"), {hash});
    const QString userId = rows.front().value(QStringLiteral("user_id")).toString();
    if (rows.front().value(QStringLiteral("type")).toString() == QStringLiteral("signup"))
        db_.exec(QStringLiteral("UPDATE auth_users SET confirmed_at = COALESCE(confirmed_at, ?) WHERE id = ?"),
                 {isoNow(QDateTime::currentDateTimeUtc()), userId});
    return jsonResponse(200, issueSession(userId));
}

Response AuthService::signUp(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString email = lowerTrim(body.value(QStringLiteral("email")).toString());
    const QString password = body.value(QStringLiteral("password")).toString();
    if (!validEmail(email))
        return authError(400, QStringLiteral("validation_failed"),
                         QStringLiteral("Unable to validate email address: invalid format"));
    if (auto weak = weakPassword(password))
        return *weak;
    if (auto existing = userByEmail(email)) {
        // With confirmation on, an existing address gets a user without identities and no session.
        QJsonObject user = userJson(*existing, false);
        user.insert(QStringLiteral("id"), newId());
        return jsonResponse(200, user);
    }
    if (auto limited = emailThrottled(email))
        return *limited;
    const QString id = newId();
    const QByteArray salt = randomToken(12);
    QJsonObject meta = body.value(QStringLiteral("data")).toObject();
    db_.exec(QStringLiteral("INSERT INTO auth_users(id, email, password_hash, salt, user_metadata, created_at) "
                            "VALUES(?, ?, ?, ?, ?, ?)"),
             {id, email, QString::fromLatin1(passwordHash(password, salt)), QString::fromLatin1(salt),
              QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact)),
              isoNow(QDateTime::currentDateTimeUtc())});
    rows_.put(QStringLiteral("profiles"),
              QJsonObject{{QStringLiteral("id"), id},
                          {QStringLiteral("display_name"), meta.value(QStringLiteral("display_name"))},
                          {QStringLiteral("must_change_password"), false}});
    sendCode(email, id, QStringLiteral("signup"), body.value(QStringLiteral("code_challenge")).toString());
    return jsonResponse(200, userJson(*userById(id)));
}

Response AuthService::verify(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString email = lowerTrim(body.value(QStringLiteral("email")).toString());
    const QString type = body.value(QStringLiteral("type")).toString();
    const QString token = body.value(QStringLiteral("token")).toString().trimmed();
    const QString key = QStringLiteral("verify:") + type + QLatin1Char(':') + email;
    if (!throttle_.allow(key, 10, 10 * 60 * 1000))
        return authError(429, QStringLiteral("over_request_rate_limit"),
                         QStringLiteral("For security purposes, too many attempts. Request a new code later."));
    const QString hash = QString::fromLatin1(sha256Hex(token.toUtf8()));
    const auto rows =
        db_.query(QStringLiteral("SELECT rowid FROM auth_codes WHERE email = ? AND type = ? AND code_hash = ? "
                                 "AND used = 0 AND expires_ms > ?"),
                  {email, type, hash, QDateTime::currentMSecsSinceEpoch()});
    const auto user = userByEmail(email);
    if (rows.empty() || !user)
        return authError(403, QStringLiteral("otp_expired"), QStringLiteral("Token has expired or is invalid"));
    throttle_.clear(key);
    db_.exec(QStringLiteral("UPDATE auth_codes SET used = 1 WHERE email = ? AND type = ?"), {email, type});
    const QString userId = user->value(QStringLiteral("id")).toString();
    if (type == QStringLiteral("signup"))
        db_.exec(QStringLiteral("UPDATE auth_users SET confirmed_at = COALESCE(confirmed_at, ?) WHERE id = ?"),
                 {isoNow(QDateTime::currentDateTimeUtc()), userId});
    return jsonResponse(200, issueSession(userId));
}

Response AuthService::resend(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString email = lowerTrim(body.value(QStringLiteral("email")).toString());
    if (body.value(QStringLiteral("type")).toString() != QStringLiteral("signup"))
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unsupported resend type"));
    if (auto limited = emailThrottled(email))
        return *limited;
    const auto user = userByEmail(email);
    if (user && user->value(QStringLiteral("confirmed_at")).isNull())
        sendCode(email, user->value(QStringLiteral("id")).toString(), QStringLiteral("signup"),
                 body.value(QStringLiteral("code_challenge")).toString());
    return jsonResponse(200, QJsonObject{});
}

Response AuthService::recover(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString email = lowerTrim(body.value(QStringLiteral("email")).toString());
    if (auto limited = emailThrottled(email))
        return *limited;
    if (const auto user = userByEmail(email))
        sendCode(email, user->value(QStringLiteral("id")).toString(), QStringLiteral("recovery"),
                 body.value(QStringLiteral("code_challenge")).toString());
    return jsonResponse(200, QJsonObject{});
}

Response AuthService::userGet(const Caller &caller)
{
    const auto user = userById(caller.userId);
    if (!user)
        return authError(404, QStringLiteral("user_not_found"), QStringLiteral("User not found"));
    return jsonResponse(200, userJson(*user));
}

Response AuthService::userPut(const Request &request, const Caller &caller)
{
    const QJsonObject body = request.jsonObject();
    if (body.contains(QStringLiteral("password"))) {
        const QString password = body.value(QStringLiteral("password")).toString();
        if (auto weak = weakPassword(password))
            return *weak;
        if (checkPassword(caller.userId, password))
            return authError(422, QStringLiteral("same_password"),
                             QStringLiteral("New password should be different from the old password."));
        setPassword(caller.userId, password);
    }
    if (body.value(QStringLiteral("data")).isObject()) {
        QJsonObject meta =
            QJsonDocument::fromJson(userById(caller.userId)->value(QStringLiteral("user_metadata")).toString().toUtf8())
                .object();
        const QJsonObject data = body.value(QStringLiteral("data")).toObject();
        for (auto it = data.begin(); it != data.end(); ++it)
            meta.insert(it.key(), it.value());
        db_.exec(QStringLiteral("UPDATE auth_users SET user_metadata = ? WHERE id = ?"),
                 {QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact)), caller.userId});
    }
    return userGet(caller);
}

Response AuthService::logout(const Caller &caller)
{
    db_.exec(QStringLiteral("UPDATE auth_sessions SET revoked = 1 WHERE id = ?"), {caller.sessionId});
    db_.exec(QStringLiteral("UPDATE auth_refresh_tokens SET revoked = 1 WHERE session_id = ?"), {caller.sessionId});
    return Response{204, {}, {}};
}

} // namespace standin
