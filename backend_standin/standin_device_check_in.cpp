#include "standin_device_check_in.h"

#include "domain/entities/device_record.h"

#include <QUuid>

namespace standin {

namespace {

constexpr int kMaxFactLength = 200;
const QStringList kFacts{QStringLiteral("hw_id"), QStringLiteral("platform"), QStringLiteral("app_version"),
                         QStringLiteral("region")};

// A capability the member holds: its own override first, then its role's permission matrix.
bool mayManageDevices(RowStore &rows, const QJsonObject &member, const QString &clinicId)
{
    if (member.value(QStringLiteral("is_owner")).toBool()
        || member.value(QStringLiteral("role")).toString() == QStringLiteral("owner"))
        return true;
    const QJsonValue own = member.value(QStringLiteral("capabilities")).toObject().value(QStringLiteral("deviceManage"));
    if (own.isBool())
        return own.toBool();
    const auto role = rows.get(QStringLiteral("clinic_roles"),
                               clinicId + QLatin1Char(':') + member.value(QStringLiteral("role")).toString());
    return role && role->value(QStringLiteral("permissions")).toObject().value(QStringLiteral("deviceManage")).toBool();
}

bool isShortText(const QJsonValue &v)
{
    return v.isString() && !v.toString().trimmed().isEmpty() && v.toString().size() <= kMaxFactLength;
}

} // namespace

QString machineKeyOf(const QJsonObject &row)
{
    const QString hw = row.value(QStringLiteral("hw_id")).toString().trimmed();
    return hw.isEmpty() ? row.value(QStringLiteral("device_id")).toString() : hw;
}

std::vector<QJsonObject> machineRows(RowStore &rows, const QString &clinicId, const QString &machineKey)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject &row :
         rows.select(QStringLiteral("devices"),
                     QStringLiteral("clinic = ? AND COALESCE(json_extract(data, '$.deleted'), 0) = 0"), {clinicId}))
        if (machineKeyOf(row) == machineKey)
            out.push_back(row);
    return out;
}

Response deviceCheckIn(RowStore &rows, const Request &request, const Caller &caller)
{
    if (caller.anon)
        return functionError(401, QStringLiteral("unauthorized"));
    const QJsonObject body = request.jsonObject();
    const QJsonValue clinicValue = body.value(QStringLiteral("clinic_id"));
    const QJsonValue deviceValue = body.value(QStringLiteral("device_id"));
    if (!isShortText(clinicValue) || !isShortText(deviceValue))
        return functionError(400, QStringLiteral("bad_request"));
    for (const QString &fact : kFacts) {
        const QJsonValue v = body.value(fact);
        if (!v.isUndefined() && !v.isNull() && !(v.isString() && v.toString().size() <= kMaxFactLength))
            return functionError(400, QStringLiteral("bad_request"));
    }
    const QString clinicId = clinicValue.toString();
    const QString deviceId = deviceValue.toString();
    const auto member = rows.membership(caller.userId, clinicId);
    if (!member)
        return functionError(403, QStringLiteral("not_member"));

    const QString now = isoNow(QDateTime::currentDateTimeUtc());
    const auto existing = rows.select(QStringLiteral("devices"),
                                      QStringLiteral("clinic = ? AND json_extract(data, '$.device_id') = ? "
                                                     "AND json_extract(data, '$.user_id') = ? "
                                                     "AND COALESCE(json_extract(data, '$.deleted'), 0) = 0"),
                                      {clinicId, deviceId, caller.userId}, QStringLiteral("updated_us DESC"), 1);
    QJsonObject row;
    if (existing.empty()) {
        // someone who may approve devices needs no approval, or a clinic's first device could never be approved;
        // the machine's standing in the clinic holds for every user of it
        const QString hw = body.value(QStringLiteral("hw_id")).toString().trimmed();
        bool machineApproved = false;
        bool machineRemoved = false;
        for (const QJsonObject &other : machineRows(rows, clinicId, hw.isEmpty() ? deviceId : hw)) {
            machineRemoved = machineRemoved || other.value(QStringLiteral("revoked")).toBool();
            machineApproved = machineApproved
                || (!other.value(QStringLiteral("blocked")).toBool() && other.value(QStringLiteral("approved_at")).isString());
        }
        const bool approved = machineApproved || mayManageDevices(rows, *member, clinicId);
        row = QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                          {QStringLiteral("clinic_id"), clinicId},
                          {QStringLiteral("user_id"), caller.userId},
                          {QStringLiteral("device_id"), deviceId},
                          {QStringLiteral("platform"), QString()},
                          {QStringLiteral("app_version"), QJsonValue()},
                          {QStringLiteral("region"), QJsonValue()},
                          {QStringLiteral("hw_id"), QJsonValue()},
                          {QStringLiteral("first_seen"), now},
                          {QStringLiteral("revoked"), machineRemoved},
                          {QStringLiteral("blocked"), !approved},
                          {QStringLiteral("blocked_reason"),
                           approved ? QJsonValue() : QJsonValue(orvik::DeviceRecord::awaitingApprovalReason)},
                          {QStringLiteral("display_name"), QJsonValue()},
                          {QStringLiteral("approved_at"), approved ? QJsonValue(now) : QJsonValue()},
                          {QStringLiteral("created_at"), now},
                          {QStringLiteral("deleted"), false}};
    } else {
        row = existing.front();
    }
    for (const QString &fact : kFacts) {
        const QJsonValue v = body.value(fact);
        if (v.isString())
            row.insert(fact, v);
    }
    row.insert(QStringLiteral("last_seen"), now);
    row = rows.put(QStringLiteral("devices"), row);

    QString status = QStringLiteral("ok");
    QString waitReason = QStringLiteral("none");
    if (row.value(QStringLiteral("revoked")).toBool()) {
        status = QStringLiteral("revoked");
    } else if (row.value(QStringLiteral("blocked")).toBool()) {
        status = QStringLiteral("blocked");
        if (row.value(QStringLiteral("blocked_reason")).toString().trimmed()
            == orvik::DeviceRecord::awaitingApprovalReason)
            waitReason = QStringLiteral("approval");
    }
    return jsonResponse(200,
                        QJsonObject{{QStringLiteral("clinic_id"), clinicId},
                                    {QStringLiteral("user_id"), caller.userId},
                                    {QStringLiteral("status"), status},
                                    {QStringLiteral("wait_reason"), waitReason},
                                    {QStringLiteral("issued_at"), isoNow(rows.now())}});
}

} // namespace standin
