#pragma once

#include "data/device/device_gate.h"

#include <QJsonObject>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicSession;
class SupabaseClient;

// The backend function "device-check-in": registers this device's facts with the session's clinic and
// answers the verdict read from this device's `devices` row. Never fails: without a session, a real
// clinic or a connection, and on a refusal, nothing arrives.
class DeviceCheckIn final : public DeviceVerdictSource {
public:
    static inline const QString kFunction = QStringLiteral("device-check-in");

    // None: the process-wide client and session.
    explicit DeviceCheckIn(SupabaseClient *client = nullptr, ClinicSession *session = nullptr);

    QCoro::Task<std::optional<DeviceVerdict>> checkIn(std::optional<QJsonObject> facts) override;

    // The request body: the facts (device_id filled in when they lack one) and the clinic id.
    static QJsonObject requestOf(const std::optional<QJsonObject> &facts, const QString &deviceId,
                                 const QString &clinicId);

private:
    SupabaseClient *client_;
    ClinicSession *session_;
};

} // namespace orvik
