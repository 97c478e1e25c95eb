#include "data/datasources/remote/device_admin_datasource.h"

#include "core/utils/sync_date.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/team_admin_call.h"

namespace orvik {

namespace {
std::optional<QString> optText(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return v.toVariant().toString();
}

QString text(const QJsonObject &row, const char *key)
{
    return optText(row, key).value_or(QString());
}

std::optional<QDateTime> date(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return SyncDate::parse(v.toVariant());
}
} // namespace

DeviceApprovalOutcome DeviceApprovalOutcomes::fromStatus(const QJsonValue &value)
{
    return value.toVariant().toString().trimmed() == QStringLiteral("removed") ? DeviceApprovalOutcome::removed
                                                                               : DeviceApprovalOutcome::approved;
}

std::optional<DeviceRecord> deviceRecordFromRemote(const QJsonObject &row)
{
    const QString id = text(row, "id");
    if (id.isEmpty() || row.value(QStringLiteral("deleted")) == QJsonValue(true))
        return std::nullopt;
    DeviceRecord r;
    r.id = id;
    r.userId = text(row, "user_id");
    r.deviceId = text(row, "device_id");
    r.platform = text(row, "platform");
    r.appVersion = optText(row, "app_version");
    r.firstSeen = date(row, "first_seen");
    r.lastSeen = date(row, "last_seen");
    r.revoked = row.value(QStringLiteral("revoked")) == QJsonValue(true);
    r.hwId = optText(row, "hw_id");
    r.blocked = row.value(QStringLiteral("blocked")) == QJsonValue(true);
    r.blockedReason = optText(row, "blocked_reason");
    r.displayName = optText(row, "display_name");
    r.approvedAt = date(row, "approved_at");
    return r;
}

DeviceAdminDatasource::DeviceAdminDatasource(AfterWrite afterWrite, ClinicIdGetter clinicId, SupabaseClient *client,
                                             Clock &clock)
    : afterWrite_(std::move(afterWrite)), clinicId_(std::move(clinicId)), client_(client), clock_(clock)
{
}

QCoro::Task<QJsonValue> DeviceAdminDatasource::write(QString procedure, QByteArray params)
{
    // the client is looked up inside the call, so even its absence leaves as MemberAdminException
    std::function<QCoro::Task<QJsonValue>(AbortSignalPtr)> request = [this, procedure, params](AbortSignalPtr abort) {
        RequestOptions options;
        options.abort = abort;
        return client().rpc(procedure, params, options);
    };
    const QJsonValue answer = co_await runTeamCall<QJsonValue>(request, clock_);
    if (afterWrite_) {
        try {
            afterWrite_();
        } catch (...) {
            // the change is made on the backend; it comes back with the next sync
        }
    }
    co_return answer;
}

QCoro::Task<DeviceApprovalOutcome> DeviceAdminDatasource::approveDevice(QString rowId)
{
    const QJsonValue answer =
        co_await write(QStringLiteral("approve_clinic_device"), jsonBodyOf(QStringLiteral("p_device_row"), rowId));
    co_return DeviceApprovalOutcomes::fromStatus(answer.isObject() ? answer.toObject().value(QStringLiteral("status"))
                                                                   : QJsonValue());
}

QCoro::Task<> DeviceAdminDatasource::renameDevice(QString rowId, QString name)
{
    const QString normalized = DeviceRules::normalizeName(name).value_or(QString());
    co_await write(QStringLiteral("rename_clinic_device"),
                   jsonBodyOf(QStringLiteral("p_device_row"), rowId, QStringLiteral("p_name"), normalized));
}

QCoro::Task<> DeviceAdminDatasource::revokeDevice(QString rowId)
{
    co_await write(QStringLiteral("revoke_clinic_device"), jsonBodyOf(QStringLiteral("p_device_row"), rowId));
}

QCoro::Task<> DeviceAdminDatasource::allowDevice(QString rowId)
{
    co_await write(QStringLiteral("allow_clinic_device"), jsonBodyOf(QStringLiteral("p_device_row"), rowId));
}

QCoro::Task<QList<DeviceRecord>> DeviceAdminDatasource::fetchClinicDevices()
{
    const std::optional<QString> clinicId = clinicId_ ? clinicId_() : std::nullopt;
    std::function<QCoro::Task<QJsonArray>(AbortSignalPtr)> request = [this, clinicId](AbortSignalPtr abort) {
        RestQuery query = client().from(QStringLiteral("devices"));
        query.select().eq(QStringLiteral("deleted"), false);
        if (clinicId)
            query.eq(QStringLiteral("clinic_id"), *clinicId);
        query.abortSignal(abort);
        return query.get();
    };
    const QJsonArray rows = co_await runTeamCall<QJsonArray>(request, clock_);
    QList<DeviceRecord> out;
    for (const QJsonValue &v : rows)
        if (auto r = deviceRecordFromRemote(v.toObject()))
            out << *r;
    co_return out;
}

} // namespace orvik
