// The team administration functions: manage-member, create-invitation, admin-reset-member-password.
#include "standin_functions.h"

#include "standin_jwt.h"

#include <QUuid>

namespace standin {

namespace {

// Held by the clinic's owner alone: no role or member can be given them.
const QStringList kOwnerOnlyCapabilities{QStringLiteral("transferOwnership"), QStringLiteral("accountDelete"),
                                         QStringLiteral("deviceManage")};

const QStringList kRoles{QStringLiteral("owner"),     QStringLiteral("manager"),      QStringLiteral("dentist"),
                         QStringLiteral("assistant"), QStringLiteral("receptionist"), QStringLiteral("lab")};

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

} // namespace

Response FunctionsApi::manageMember(const Request &request, const Caller &caller, const QJsonObject &self)
{
    const QJsonObject body = request.jsonObject();
    const QString action = str(body, "action");
    const QString clinicId = str(self, "clinic_id");
    const bool callerIsOwner = self.value(QStringLiteral("is_owner")).toBool();

    if (action == QStringLiteral("list_pending")) {
        QJsonArray out;
        for (const auto &r : db_.query(QStringLiteral("SELECT * FROM invitations WHERE clinic_id = ? AND used = 0 "
                                                      "AND revoked = 0 AND expires_ms > ? ORDER BY expires_ms"),
                                       {clinicId, QDateTime::currentMSecsSinceEpoch()})) {
            const QJsonObject f = QJsonDocument::fromJson(r.value(QStringLiteral("fields")).toString().toUtf8()).object();
            out.append(QJsonObject{
                {QStringLiteral("id"), r.value(QStringLiteral("id")).toString()},
                {QStringLiteral("role"), f.value(QStringLiteral("role"))},
                {QStringLiteral("display_name"), f.value(QStringLiteral("display_name"))},
                {QStringLiteral("contact_phone"), f.value(QStringLiteral("contact_phone"))},
                {QStringLiteral("provider_id"), f.value(QStringLiteral("provider_id"))},
                {QStringLiteral("is_provider"), f.value(QStringLiteral("is_provider"))},
                {QStringLiteral("doctor_member_id"), f.value(QStringLiteral("doctor_member_id"))},
                {QStringLiteral("expires_at"),
                 isoNow(QDateTime::fromMSecsSinceEpoch(r.value(QStringLiteral("expires_ms")).toLongLong(), Qt::UTC))}});
        }
        return jsonResponse(200, QJsonObject{{QStringLiteral("invitations"), out}});
    }
    if (action == QStringLiteral("revoke_invitation")) {
        db_.exec(QStringLiteral("UPDATE invitations SET revoked = 1 WHERE id = ? AND clinic_id = ? AND used = 0"),
                 {str(body, "invitation_id"), clinicId});
        if (db_.changes() == 0)
            return functionError(404, QStringLiteral("not_found"));
        return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
    }
    // Only the clinic's owner changes permissions, and never the owner-only ones.
    if (action == QStringLiteral("set_role_permission") || action == QStringLiteral("set_capability")) {
        const QString capability = str(body, action == QStringLiteral("set_capability") ? "capability" : "permission");
        if (!callerIsOwner || kOwnerOnlyCapabilities.contains(capability))
            return functionError(403, QStringLiteral("owner_only"));
    }
    if (action == QStringLiteral("set_role_permission")) {
        const QString role = str(body, "role");
        if (!kRoles.contains(role) || str(body, "permission").isEmpty())
            return functionError(400, QStringLiteral("bad_request"));
        const QString id = clinicId + QLatin1Char(':') + role;
        QJsonObject row = rows_.get(QStringLiteral("clinic_roles"), id)
                              .value_or(QJsonObject{{QStringLiteral("id"), id},
                                                    {QStringLiteral("clinic_id"), clinicId},
                                                    {QStringLiteral("role"), role},
                                                    {QStringLiteral("is_builtin"), true},
                                                    {QStringLiteral("deleted"), false}});
        QJsonObject perms = row.value(QStringLiteral("permissions")).toObject();
        const QJsonValue value = body.value(QStringLiteral("value"));
        if (value.isBool())
            perms.insert(str(body, "permission"), value);
        else
            perms.remove(str(body, "permission"));
        row.insert(QStringLiteral("permissions"), perms);
        rows_.put(QStringLiteral("clinic_roles"), row);
        return jsonResponse(200, QJsonObject{{QStringLiteral("permissions"), perms}});
    }

    // Every other action works on one member of the caller's clinic.
    auto target = rows_.get(QStringLiteral("clinic_members"), str(body, "member_id"));
    if (!target || str(*target, "clinic_id") != clinicId || target->value(QStringLiteral("deleted")).toBool())
        return functionError(404, QStringLiteral("no_member"));
    if (str(*target, "user_id") == caller.userId)
        return functionError(403, QStringLiteral("self_target"));
    QJsonObject member = *target;
    const bool targetIsManager = str(member, "role") == QStringLiteral("manager");

    if (action == QStringLiteral("transfer_ownership")) {
        if (!callerIsOwner)
            return functionError(403, QStringLiteral("owner_only"));
        const QString key = QStringLiteral("reauth:") + caller.userId;
        if (!throttle_.allow(key, 5, 15 * 60 * 1000))
            return functionError(429, QStringLiteral("too_many_attempts"));
        if (!auth_.checkPassword(caller.userId, str(body, "password")))
            return functionError(403, QStringLiteral("reauth_failed"));
        throttle_.clear(key);
        if (str(member, "status") != QStringLiteral("active"))
            return functionError(409, QStringLiteral("member_inactive"));
        if (str(member, "role") == QStringLiteral("lab"))
            return functionError(409, QStringLiteral("lab_target"));
        QJsonObject me = self;
        me.insert(QStringLiteral("is_owner"), false);
        me.insert(QStringLiteral("role"), QStringLiteral("manager"));
        member.insert(QStringLiteral("is_owner"), true);
        member.insert(QStringLiteral("role"), QStringLiteral("owner"));
        db_.begin();
        rows_.put(QStringLiteral("clinic_members"), me);
        rows_.put(QStringLiteral("clinic_members"), member);
        db_.commit();
        return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
    }
    if (member.value(QStringLiteral("is_owner")).toBool())
        return functionError(403, QStringLiteral("owner_only"));
    if (targetIsManager && !callerIsOwner)
        return functionError(403, QStringLiteral("manager_ceiling"));

    if (action == QStringLiteral("set_capability")) {
        QJsonObject caps = member.value(QStringLiteral("capabilities")).toObject();
        const QString capability = str(body, "capability");
        if (capability.isEmpty())
            return functionError(400, QStringLiteral("bad_request"));
        if (str(member, "role") == QStringLiteral("lab"))
            return functionError(409, QStringLiteral("lab_target"));
        if (str(member, "status") != QStringLiteral("active"))
            return functionError(409, QStringLiteral("member_inactive"));
        const QJsonValue value = body.value(QStringLiteral("value"));
        if (value.isBool())
            caps.insert(capability, value);
        else
            caps.remove(capability);
        member.insert(QStringLiteral("capabilities"), caps);
        rows_.put(QStringLiteral("clinic_members"), member);
        return jsonResponse(200, QJsonObject{{QStringLiteral("capabilities"), caps}});
    }
    if (action == QStringLiteral("disable") || action == QStringLiteral("activate")) {
        member.insert(QStringLiteral("status"),
                      action == QStringLiteral("disable") ? QStringLiteral("disabled") : QStringLiteral("active"));
    } else if (action == QStringLiteral("set_role")) {
        const QString role = str(body, "role");
        if (!kRoles.contains(role) || role == QStringLiteral("owner"))
            return functionError(400, QStringLiteral("bad_request"));
        if (role == QStringLiteral("manager") && !callerIsOwner)
            return functionError(403, QStringLiteral("manager_ceiling"));
        if (role == QStringLiteral("lab") && member.value(QStringLiteral("is_provider")).toBool())
            return functionError(409, QStringLiteral("provider_blocks_lab"));
        member.insert(QStringLiteral("role"), role);
    } else if (action == QStringLiteral("set_provider")) {
        const bool isProvider = body.value(QStringLiteral("is_provider")).toBool();
        if (isProvider && str(member, "role") == QStringLiteral("lab"))
            return functionError(409, QStringLiteral("lab_cannot_be_provider"));
        member.insert(QStringLiteral("is_provider"), isProvider);
    } else if (action == QStringLiteral("link_provider")) {
        const QString providerId = str(body, "provider_id").trimmed();
        if (!providerId.isEmpty()) {
            const auto provider = rows_.get(QStringLiteral("providers"), providerId);
            if (!provider || str(*provider, "clinic_id") != clinicId
                || provider->value(QStringLiteral("deleted")).toBool())
                return functionError(404, QStringLiteral("provider_not_found"));
            for (const QJsonObject &other : rows_.select(
                     QStringLiteral("clinic_members"),
                     QStringLiteral("clinic = ? AND json_extract(data, '$.provider_id') = ?"), {clinicId, providerId}))
                if (str(other, "id") != str(member, "id"))
                    return functionError(409, QStringLiteral("provider_taken"));
        }
        member.insert(QStringLiteral("provider_id"), providerId.isEmpty() ? QJsonValue() : QJsonValue(providerId));
    } else if (action == QStringLiteral("set_links")) {
        QStringList wanted;
        for (const QJsonValue &v : body.value(QStringLiteral("doctor_member_ids")).toArray()) {
            const auto doctor = rows_.get(QStringLiteral("clinic_members"), v.toString());
            if (!doctor || str(*doctor, "clinic_id") != clinicId)
                return functionError(404, QStringLiteral("no_member"));
            if (str(*doctor, "provider_id").isEmpty())
                return functionError(409, QStringLiteral("doctor_not_linked"));
            wanted << v.toString();
        }
        db_.begin();
        for (QJsonObject link : rows_.select(QStringLiteral("member_doctor_links"),
                                             QStringLiteral("clinic = ? AND json_extract(data, '$.member_id') = ?"),
                                             {clinicId, str(member, "id")})) {
            const bool keep = wanted.removeAll(str(link, "doctor_member_id")) > 0;
            if (link.value(QStringLiteral("deleted")).toBool() == !keep)
                continue;
            link.insert(QStringLiteral("deleted"), !keep);
            rows_.put(QStringLiteral("member_doctor_links"), link);
        }
        for (const QString &doctor : wanted)
            rows_.put(QStringLiteral("member_doctor_links"),
                      QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                  {QStringLiteral("clinic_id"), clinicId},
                                  {QStringLiteral("member_id"), str(member, "id")},
                                  {QStringLiteral("doctor_member_id"), doctor},
                                  {QStringLiteral("deleted"), false}});
        db_.commit();
        return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
    } else {
        return functionError(400, QStringLiteral("bad_request"));
    }
    rows_.put(QStringLiteral("clinic_members"), member);
    return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
}

Response FunctionsApi::createInvitation(const Request &request, const QJsonObject &self)
{
    const QJsonObject body = request.jsonObject();
    const QString role = str(body, "role");
    const QString clinicId = str(self, "clinic_id");
    if (!kRoles.contains(role) || role == QStringLiteral("owner"))
        return functionError(400, QStringLiteral("bad_request"));
    if (role == QStringLiteral("manager") && !self.value(QStringLiteral("is_owner")).toBool())
        return functionError(403, QStringLiteral("manager_ceiling"));
    const bool isProvider = body.value(QStringLiteral("is_provider")).toBool();
    if (isProvider && role == QStringLiteral("lab"))
        return functionError(409, QStringLiteral("lab_cannot_be_provider"));
    const QString providerId = str(body, "provider_id");
    if (!providerId.isEmpty()) {
        const auto provider = rows_.get(QStringLiteral("providers"), providerId);
        if (!provider || str(*provider, "clinic_id") != clinicId)
            return functionError(404, QStringLiteral("provider_not_found"));
        if (!rows_
                 .select(QStringLiteral("clinic_members"),
                         QStringLiteral("clinic = ? AND json_extract(data, '$.provider_id') = ?"), {clinicId, providerId})
                 .empty())
            return functionError(409, QStringLiteral("provider_taken"));
        // an open invitation holds its provider until it is used, revoked or expired
        if (!db_.query(QStringLiteral("SELECT id FROM invitations WHERE clinic_id = ? AND used = 0 AND revoked = 0 "
                                      "AND expires_ms > ? AND json_extract(fields, '$.provider_id') = ?"),
                       {clinicId, QDateTime::currentMSecsSinceEpoch(), providerId})
                 .empty())
            return functionError(409, QStringLiteral("provider_taken"));
    }
    QJsonObject fields;
    for (const char *key : {"role", "is_provider", "provider_id", "doctor_member_id", "display_name", "contact_phone"})
        fields.insert(QLatin1String(key), body.value(QLatin1String(key)));
    const QString code = createInvitationCode(clinicId, fields, 7LL * 24 * 60 * 60 * 1000);
    return jsonResponse(200, QJsonObject{{QStringLiteral("code"), code}});
}

Response FunctionsApi::resetMemberPassword(const Request &request, const QJsonObject &self)
{
    const auto target = rows_.get(QStringLiteral("clinic_members"), str(request.jsonObject(), "member_id"));
    if (!target || str(*target, "clinic_id") != str(self, "clinic_id"))
        return functionError(404, QStringLiteral("no_member"));
    if (str(*target, "user_id") == str(self, "user_id"))
        return functionError(403, QStringLiteral("self_target"));
    if (target->value(QStringLiteral("is_provider")).toBool())
        return functionError(403, QStringLiteral("provider_protected"));
    if ((str(*target, "role") == QStringLiteral("manager") || target->value(QStringLiteral("is_owner")).toBool())
        && !self.value(QStringLiteral("is_owner")).toBool())
        return functionError(403, QStringLiteral("manager_ceiling"));
    const QString userId = str(*target, "user_id");
    const QString temp = QString::fromLatin1(randomToken(9));
    auth_.setPassword(userId, temp);
    db_.exec(QStringLiteral("UPDATE auth_sessions SET revoked = 1 WHERE user_id = ?"), {userId});
    if (auto profile = rows_.get(QStringLiteral("profiles"), userId)) {
        profile->insert(QStringLiteral("must_change_password"), true);
        rows_.put(QStringLiteral("profiles"), *profile);
    }
    return jsonResponse(200, QJsonObject{{QStringLiteral("temp_password"), temp}});
}

} // namespace standin
