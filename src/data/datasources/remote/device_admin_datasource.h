#pragma once

#include "core/async/clock.h"
#include "data/datasources/remote/supabase_client.h"
#include "domain/entities/device_record.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

enum class DeviceApprovalOutcome { approved, removed };

struct DeviceApprovalOutcomes {
    static DeviceApprovalOutcome fromStatus(const QJsonValue &value);
};

// One backend `devices` row as a record; none for a row without an id or one that is deleted.
std::optional<DeviceRecord> deviceRecordFromRemote(const QJsonObject &row);

// The clinic's device register on the backend: the four device procedures, each followed by a sync
// so the changed rows come back, and a straight read of the register.
class DeviceAdminDatasource {
public:
    using AfterWrite = std::function<void()>;
    using ClinicIdGetter = std::function<std::optional<QString>()>;

    // afterWrite: the app shell's syncAfterDeviceWrite; clinicId: the session's real clinic, if any.
    DeviceAdminDatasource(AfterWrite afterWrite, ClinicIdGetter clinicId, SupabaseClient *client = nullptr,
                          Clock &clock = Clock::system());

    QCoro::Task<DeviceApprovalOutcome> approveDevice(QString rowId);
    QCoro::Task<> renameDevice(QString rowId, QString name);
    QCoro::Task<> revokeDevice(QString rowId);
    QCoro::Task<> allowDevice(QString rowId);
    QCoro::Task<QList<DeviceRecord>> fetchClinicDevices();

private:
    QCoro::Task<QJsonValue> write(QString procedure, QByteArray params);
    SupabaseClient &client() const { return client_ ? *client_ : SupabaseClient::instance(); }

    AfterWrite afterWrite_;
    ClinicIdGetter clinicId_;
    SupabaseClient *client_;
    Clock &clock_;
};

} // namespace orvik
