#include "standin_functions.h"

#include "standin_device_check_in.h"
#include "standin_jwt.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QUuid>

namespace standin {

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const QStringList kRoles{QStringLiteral("owner"),     QStringLiteral("manager"),      QStringLiteral("dentist"),
                         QStringLiteral("assistant"), QStringLiteral("receptionist"), QStringLiteral("lab")};

Response procedureError(const QString &code)
{
    return restError(400, QStringLiteral("P0001"), code);
}

} // namespace

FunctionsApi::FunctionsApi(Db &db, RowStore &rows, AuthService &auth) : db_(db), rows_(rows), auth_(auth)
{
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS invitations(id TEXT PRIMARY KEY, clinic_id TEXT NOT NULL, "
                            "code TEXT UNIQUE NOT NULL, fields TEXT NOT NULL, expires_ms INTEGER NOT NULL, "
                            "used INTEGER NOT NULL DEFAULT 0, revoked INTEGER NOT NULL DEFAULT 0)"));
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS recovery_codes(user_id TEXT NOT NULL, code_hash TEXT NOT NULL, "
                            "used INTEGER NOT NULL DEFAULT 0)"));
}

bool FunctionsApi::isAdmin(const QJsonObject &member)
{
    const QString role = member.value(QStringLiteral("role")).toString();
    return member.value(QStringLiteral("is_owner")).toBool() || role == QStringLiteral("owner")
        || role == QStringLiteral("manager");
}

std::optional<QJsonObject> FunctionsApi::selfMembership(const Caller &caller)
{
    const QStringList clinics = rows_.activeClinics(caller.userId);
    if (clinics.isEmpty())
        return std::nullopt;
    return rows_.membership(caller.userId, clinics.first());
}

void FunctionsApi::addRecoveryCode(const QString &userId, const QString &code)
{
    db_.exec(QStringLiteral("INSERT INTO recovery_codes(user_id, code_hash) VALUES(?, ?)"),
             {userId, QString::fromLatin1(sha256Hex(code.trimmed().toUpper().toUtf8()))});
}

QString FunctionsApi::createInvitationCode(const QString &clinicId, const QJsonObject &fields, qint64 lifetimeMs)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString code;
    for (int i = 0; i < 8; ++i)
        code += alphabet[QRandomGenerator::system()->bounded(alphabet.size())];
    db_.exec(QStringLiteral("INSERT INTO invitations(id, clinic_id, code, fields, expires_ms) VALUES(?, ?, ?, ?, ?)"),
             {newId(), clinicId, code, QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)),
              QDateTime::currentMSecsSinceEpoch() + lifetimeMs});
    return code;
}

QJsonObject FunctionsApi::addMember(const QString &clinicId, const QString &userId, const QString &role, bool isOwner,
                                    const QString &displayName, bool isProvider, const QJsonValue &providerId)
{
    // the member's profile names the clinic it works in now and its role there, as the hosted backend keeps it
    if (auto profile = rows_.get(QStringLiteral("profiles"), userId)) {
        profile->insert(QStringLiteral("clinic_id"), clinicId);
        profile->insert(QStringLiteral("role"), role);
        rows_.put(QStringLiteral("profiles"), *profile);
    }
    return rows_.put(QStringLiteral("clinic_members"),
                     QJsonObject{{QStringLiteral("id"), newId()},
                                 {QStringLiteral("clinic_id"), clinicId},
                                 {QStringLiteral("user_id"), userId},
                                 {QStringLiteral("role"), role},
                                 {QStringLiteral("is_owner"), isOwner},
                                 {QStringLiteral("is_provider"), isProvider},
                                 {QStringLiteral("provider_id"), providerId.isUndefined() ? QJsonValue() : providerId},
                                 {QStringLiteral("status"), QStringLiteral("active")},
                                 {QStringLiteral("display_name"), displayName},
                                 {QStringLiteral("contact_phone"), QJsonValue()},
                                 {QStringLiteral("capabilities"), QJsonObject{}},
                                 {QStringLiteral("deleted"), false}});
}

void FunctionsApi::createClinicRows(const QString &clinicId, const QString &name, const QString &ownerUserId,
                                    const QString &ownerName)
{
    rows_.put(QStringLiteral("clinics"),
              QJsonObject{{QStringLiteral("id"), clinicId},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("region"), QStringLiteral("global")},
                          {QStringLiteral("owner_user_id"), ownerUserId},
                          {QStringLiteral("deleted"), false}});
    rows_.put(QStringLiteral("clinic_settings"),
              QJsonObject{{QStringLiteral("id"), clinicId},
                          {QStringLiteral("clinic_id"), clinicId},
                          {QStringLiteral("clinic_name"), name},
                          {QStringLiteral("deleted"), false}});
    for (const QString &role : kRoles)
        rows_.put(QStringLiteral("clinic_roles"),
                  QJsonObject{{QStringLiteral("id"), clinicId + QLatin1Char(':') + role},
                              {QStringLiteral("clinic_id"), clinicId},
                              {QStringLiteral("role"), role},
                              {QStringLiteral("display_name"), QJsonValue()},
                              {QStringLiteral("is_builtin"), true},
                              {QStringLiteral("permissions"), QJsonObject{}},
                              {QStringLiteral("deleted"), false}});
    addMember(clinicId, ownerUserId, QStringLiteral("owner"), true, ownerName);
}

Response FunctionsApi::invoke(const Request &request, const Caller &caller, const QString &name)
{
    if (request.method != "POST")
        return functionError(405, QStringLiteral("method_not_allowed"));
    if (!QJsonDocument::fromJson(request.body).isObject())
        return functionError(400, QStringLiteral("bad_request"));
    if (name == QStringLiteral("resolve-username"))
        return resolveUsername(request);
    if (name == QStringLiteral("recovery-code-reset"))
        return recoveryCodeReset(request);
    if (name == QStringLiteral("device-check-in"))
        return deviceCheckIn(rows_, request, caller);
    static const QSet<QString> userFunctions{QStringLiteral("create-clinic"), QStringLiteral("accept-invitation"),
                                             QStringLiteral("manage-member"), QStringLiteral("create-invitation"),
                                             QStringLiteral("admin-reset-member-password")};
    if (!userFunctions.contains(name))
        return functionError(404, QStringLiteral("not_found"));
    if (caller.anon)
        return functionError(401, QStringLiteral("unauthorized"));
    if (name == QStringLiteral("create-clinic"))
        return createClinic(request, caller);
    if (name == QStringLiteral("accept-invitation"))
        return acceptInvitation(request, caller);
    const auto self = selfMembership(caller);
    if (!self || !isAdmin(*self))
        return functionError(403, QStringLiteral("not_admin"));
    if (name == QStringLiteral("manage-member"))
        return manageMember(request, caller, *self);
    if (name == QStringLiteral("create-invitation"))
        return createInvitation(request, *self);
    return resetMemberPassword(request, *self);
}

Response FunctionsApi::resolveUsername(const Request &request)
{
    if (!throttle_.allow(QStringLiteral("resolve:") + request.remote, 30, 60 * 1000))
        return functionError(429, QStringLiteral("rate_limited"));
    const QString username = request.jsonObject().value(QStringLiteral("username")).toString().trimmed().toLower();
    const auto user = username.isEmpty() ? std::nullopt : auth_.userByUsername(username);
    if (!user)
        return functionError(404, QStringLiteral("not_found"));
    return jsonResponse(
        200, QJsonObject{{QStringLiteral("synthetic_email"), user->value(QStringLiteral("email")).toString()}});
}

Response FunctionsApi::recoveryCodeReset(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString username = body.value(QStringLiteral("username")).toString().trimmed();
    const QString code = body.value(QStringLiteral("code")).toString().trimmed().toUpper();
    const QString password = body.value(QStringLiteral("new_password")).toString();
    auto refuse = [](int status, const QString &text) {
        return jsonResponse(status, QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), text}});
    };
    if (!throttle_.allow(QStringLiteral("recovery:") + request.remote + QLatin1Char(':') + username.toLower(), 5,
                         15 * 60 * 1000))
        return refuse(429, QStringLiteral("For security purposes, too many attempts. Try again in a few minutes."));
    if (password.size() < 6)
        return refuse(400, QStringLiteral("weak_password"));
    const auto user = auth_.userByUsername(username);
    const QString hash = QString::fromLatin1(sha256Hex(code.toUtf8()));
    if (!user
        || db_.scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM recovery_codes WHERE user_id = ? AND code_hash = ? AND used = 0"),
                      {user->value(QStringLiteral("id")), hash})
                .toInt()
            == 0)
        return refuse(400, QStringLiteral("invalid_code"));
    const QString userId = user->value(QStringLiteral("id")).toString();
    db_.exec(QStringLiteral("UPDATE recovery_codes SET used = 1 WHERE user_id = ? AND code_hash = ?"), {userId, hash});
    auth_.setPassword(userId, password);
    db_.exec(QStringLiteral("UPDATE auth_sessions SET revoked = 1 WHERE user_id = ?"), {userId});
    return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
}

Response FunctionsApi::createClinic(const Request &request, const Caller &caller)
{
    const QJsonObject body = request.jsonObject();
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty() || name.size() > 120)
        return functionError(400, QStringLiteral("bad_request"));
    if (!throttle_.allow(QStringLiteral("create-clinic:") + caller.userId, 5, 60 * 60 * 1000))
        return functionError(429, QStringLiteral("rate_limited"));
    const auto profile = rows_.get(QStringLiteral("profiles"), caller.userId);
    const QString clinicId = newId();
    db_.begin();
    createClinicRows(clinicId, name, caller.userId,
                     profile ? profile->value(QStringLiteral("display_name")).toString() : QString());
    db_.commit();
    return jsonResponse(200, QJsonObject{{QStringLiteral("clinic_id"), clinicId}});
}

Response FunctionsApi::acceptInvitation(const Request &request, const Caller &caller)
{
    const QJsonValue codeValue = request.jsonObject().value(QStringLiteral("code"));
    if (!codeValue.isString() || codeValue.toString().trimmed().isEmpty())
        return functionError(400, QStringLiteral("bad_request"));
    // the code as it arrived, for the journeys that check what a page sent
    QTextStream(stdout) << "[invite] accept-invitation code: " << codeValue.toString() << Qt::endl;
    const QString key = QStringLiteral("join:") + caller.userId;
    if (!throttle_.allow(key, 10, 15 * 60 * 1000))
        return functionError(429, QStringLiteral("too_many_attempts"));
    const auto rows = db_.query(QStringLiteral("SELECT * FROM invitations WHERE code = ? AND used = 0 AND revoked = 0 "
                                               "AND expires_ms > ?"),
                                {codeValue.toString(), QDateTime::currentMSecsSinceEpoch()});
    if (rows.empty())
        return functionError(400, QStringLiteral("invalid_or_expired"));
    throttle_.clear(key);
    const QString clinicId = rows.front().value(QStringLiteral("clinic_id")).toString();
    if (rows_.membership(caller.userId, clinicId, false))
        return functionError(409, QStringLiteral("already_member"));
    if (!rows_.activeClinics(caller.userId).isEmpty())
        return functionError(409, QStringLiteral("already_in_clinic"));
    const QJsonObject fields =
        QJsonDocument::fromJson(rows.front().value(QStringLiteral("fields")).toString().toUtf8()).object();
    const auto profile = rows_.get(QStringLiteral("profiles"), caller.userId);
    QString displayName = fields.value(QStringLiteral("display_name")).toString();
    if (displayName.isEmpty() && profile)
        displayName = profile->value(QStringLiteral("display_name")).toString();
    db_.begin();
    QJsonObject member =
        addMember(clinicId, caller.userId, fields.value(QStringLiteral("role")).toString(), false, displayName,
                  fields.value(QStringLiteral("is_provider")).toBool(), fields.value(QStringLiteral("provider_id")));
    member.insert(QStringLiteral("contact_phone"), fields.value(QStringLiteral("contact_phone")));
    rows_.put(QStringLiteral("clinic_members"), member);
    const QString doctor = fields.value(QStringLiteral("doctor_member_id")).toString();
    if (!doctor.isEmpty())
        rows_.put(QStringLiteral("member_doctor_links"),
                  QJsonObject{{QStringLiteral("id"), newId()},
                              {QStringLiteral("clinic_id"), clinicId},
                              {QStringLiteral("member_id"), member.value(QStringLiteral("id"))},
                              {QStringLiteral("doctor_member_id"), doctor},
                              {QStringLiteral("deleted"), false}});
    db_.exec(QStringLiteral("UPDATE invitations SET used = 1 WHERE id = ?"), {rows.front().value(QStringLiteral("id"))});
    db_.commit();
    return jsonResponse(200, QJsonObject{{QStringLiteral("clinic_id"), clinicId}});
}

Response FunctionsApi::rpc(const Request &request, const Caller &caller, const QString &name)
{
    if (name == QStringLiteral("is_booking_slug_available")) {
        if (caller.anon)
            return procedureError(QStringLiteral("unauthorized"));
        const QString slug = request.jsonObject().value(QStringLiteral("p_slug")).toString();
        const QStringList own = rows_.activeClinics(caller.userId);
        for (const QJsonObject &row : rows_.select(QStringLiteral("clinic_settings")))
            if (row.value(QStringLiteral("public_booking_slug")).toString() == slug
                && !own.contains(row.value(QStringLiteral("id")).toString()))
                return jsonResponse(200, QJsonValue(false));
        return jsonResponse(200, QJsonValue(true));
    }
    static const QSet<QString> procedures{QStringLiteral("approve_clinic_device"), QStringLiteral("rename_clinic_device"),
                                          QStringLiteral("revoke_clinic_device"), QStringLiteral("allow_clinic_device")};
    if (!procedures.contains(name))
        return restError(404, QStringLiteral("PGRST202"),
                         QStringLiteral("Could not find the function public.%1 in the schema cache").arg(name));
    if (caller.anon)
        return procedureError(QStringLiteral("unauthorized"));
    const QJsonObject params = request.jsonObject();
    const QString rowId = params.value(QStringLiteral("p_device_row")).toString();
    if (rowId.isEmpty())
        return procedureError(QStringLiteral("bad_request"));
    auto device = rows_.get(QStringLiteral("devices"), rowId);
    if (!device || !rows_.activeClinics(caller.userId).contains(device->value(QStringLiteral("clinic_id")).toString()))
        return procedureError(QStringLiteral("device_not_found"));
    const QString clinicId = device->value(QStringLiteral("clinic_id")).toString();
    const auto member = rows_.membership(caller.userId, clinicId);
    // approving, naming and removing devices is the owner's alone
    const bool owner = member
        && (member->value(QStringLiteral("is_owner")).toBool()
            || member->value(QStringLiteral("role")).toString() == QStringLiteral("owner"));
    if (!owner)
        return procedureError(QStringLiteral("owner_only"));
    QJsonValue answer;
    QString newName;
    if (name == QStringLiteral("approve_clinic_device")) {
        if (device->value(QStringLiteral("revoked")).toBool() || device->value(QStringLiteral("deleted")).toBool())
            return jsonResponse(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("removed")}});
        answer = QJsonObject{{QStringLiteral("status"), QStringLiteral("approved")}};
    } else if (name == QStringLiteral("rename_clinic_device")) {
        newName = params.value(QStringLiteral("p_name")).toString().trimmed();
        if (newName.toUcs4().size() > 40) // counted as the client caps it, in code points
            return procedureError(QStringLiteral("bad_request"));
    }
    // a card stands for the machine: every user's row on it changes together
    const QString approvedAt = isoNow(QDateTime::currentDateTimeUtc());
    for (QJsonObject row : machineRows(rows_, clinicId, machineKeyOf(*device))) {
        if (name == QStringLiteral("approve_clinic_device")) {
            if (row.value(QStringLiteral("revoked")).toBool())
                continue;
            row.insert(QStringLiteral("blocked"), false);
            row.insert(QStringLiteral("blocked_reason"), QJsonValue());
            row.insert(QStringLiteral("approved_at"), approvedAt);
        } else if (name == QStringLiteral("rename_clinic_device")) {
            row.insert(QStringLiteral("display_name"), newName.isEmpty() ? QJsonValue() : QJsonValue(newName));
        } else if (name == QStringLiteral("revoke_clinic_device")) {
            row.insert(QStringLiteral("revoked"), true);
        } else {
            row.insert(QStringLiteral("revoked"), false);
        }
        rows_.put(QStringLiteral("devices"), row);
    }
    return jsonResponse(200, answer.isUndefined() ? QJsonValue(QJsonValue::Null) : answer);
}

} // namespace standin
