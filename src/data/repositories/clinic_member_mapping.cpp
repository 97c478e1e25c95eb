#include "data/repositories/clinic_member_mapping.h"

#include "core/utils/sync_date.h"
#include "data/local/session/capabilities.h"
#include "data/local/table/invalid_data_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvik::clinic_member_mapping {

ClinicMember toEntity(const db::TableRow &row)
{
    ClinicMember m;
    m.id = row.text(QStringLiteral("id"));
    m.clinicId = row.text(QStringLiteral("clinic_id"));
    m.userId = row.text(QStringLiteral("user_id"));
    m.role = userRoleFromString(row.text(QStringLiteral("role")));
    m.isOwner = row.boolean(QStringLiteral("is_owner"));
    m.isProvider = row.boolean(QStringLiteral("is_provider"));
    m.providerId = row.textOrNull(QStringLiteral("provider_id"));
    m.status = memberStatusFromString(row.text(QStringLiteral("status")));
    m.displayName = row.textOrNull(QStringLiteral("display_name"));
    m.contactPhone = row.textOrNull(QStringLiteral("contact_phone"));
    m.grantedCapabilities = parseCapabilities(QJsonValue(row.text(QStringLiteral("capabilities"))));
    return m;
}

MemberDoctorLink toLink(const db::TableRow &row)
{
    return MemberDoctorLink{row.text(QStringLiteral("id")), row.text(QStringLiteral("member_id")),
                            row.text(QStringLiteral("doctor_member_id"))};
}

QString capabilitiesText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("{}");
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

namespace {
const QString kInvitation = QStringLiteral("pending invitation");

std::optional<QString> optionalText(const QJsonObject &entry, const QString &key)
{
    const QJsonValue v = entry.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        throw db::InvalidDataException(kInvitation, {key + QStringLiteral(": expected text or null")});
    return v.toString();
}
} // namespace

PendingInvitation invitationOf(const QJsonValue &value)
{
    if (!value.isObject())
        throw db::InvalidDataException(kInvitation, {QStringLiteral("entry: expected an object")});
    const QJsonObject entry = value.toObject();
    if (!entry.value(QStringLiteral("id")).isString())
        throw db::InvalidDataException(kInvitation, {QStringLiteral("id: expected text")});
    PendingInvitation p;
    p.id = entry.value(QStringLiteral("id")).toString();
    p.role = userRoleFromString(optionalText(entry, QStringLiteral("role")).value_or(QStringLiteral("receptionist")));
    p.displayName = optionalText(entry, QStringLiteral("display_name"));
    p.contactPhone = optionalText(entry, QStringLiteral("contact_phone"));
    p.providerId = optionalText(entry, QStringLiteral("provider_id"));
    p.expiresAt = SyncDate::parse(entry.value(QStringLiteral("expires_at")).toVariant());
    return p;
}

} // namespace orvik::clinic_member_mapping
