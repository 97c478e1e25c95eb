#pragma once

#include "core/monitoring/local_write_counter.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// This device's facts for the check-in: "device_id", "hw_id" (when the machine offers an id),
// "platform", "app_version" and "region".
class DeviceTelemetry {
public:
    // None when the platform is not one the clinic's device register knows.
    static QCoro::Task<std::optional<QJsonObject>> build();

    // The parts, given (tests) rather than read from this machine.
    static std::optional<QJsonObject> factsOf(const QString &deviceId, const QByteArray &machineId,
                                              const QString &platform, const QString &appVersion, const QString &region);
    // The machine id as it leaves the device: hashed for this application, never the raw id; empty for none.
    static QString hardwareIdOf(const QByteArray &machineId);

    // The process-wide count of this device's local writes (memory only; the check-in carries no count).
    static LocalWriteCounter &localWrites() { return LocalWriteCounter::instance(); }
};

} // namespace orvik
