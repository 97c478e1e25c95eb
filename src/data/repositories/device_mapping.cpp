#include "data/repositories/device_mapping.h"

namespace orvik::device_mapping {

DeviceRecord toEntity(const db::TableRow &r)
{
    DeviceRecord d;
    d.id = r.text(QStringLiteral("id"));
    d.userId = r.text(QStringLiteral("user_id"));
    d.deviceId = r.text(QStringLiteral("device_id"));
    d.platform = r.text(QStringLiteral("platform"));
    d.appVersion = r.textOrNull(QStringLiteral("app_version"));
    d.firstSeen = r.dateTimeOrNull(QStringLiteral("first_seen"));
    d.lastSeen = r.dateTimeOrNull(QStringLiteral("last_seen"));
    d.revoked = r.boolean(QStringLiteral("revoked"));
    d.hwId = r.textOrNull(QStringLiteral("hw_id"));
    d.blocked = r.boolean(QStringLiteral("blocked"));
    d.blockedReason = r.textOrNull(QStringLiteral("blocked_reason"));
    d.displayName = r.textOrNull(QStringLiteral("display_name"));
    d.approvedAt = r.dateTimeOrNull(QStringLiteral("approved_at"));
    return d;
}

} // namespace orvik::device_mapping
