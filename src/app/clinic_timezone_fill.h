#pragma once

#include "domain/entities/clinic_settings.h"
#include "domain/repositories/clinic_settings_repository.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

struct ClinicTimezoneFill {
    QString clinicId;
    // Completes when the engine's first sync cycle after its start has ended.
    std::function<QCoro::Task<>()> firstCycle;
    // Asked before the row is read and again right before it is written.
    std::function<bool()> stillAllowed;
    // The device's IANA zone, empty when unknown; default DeviceTimezone::resolve.
    std::function<QCoro::Task<QString>()> deviceZone;
};

// After the first sync cycle, gives a clinic whose settings row has no time zone the device's own while
// the condition holds. Returns the patched settings, or none when nothing was written.
QCoro::Task<std::optional<ClinicSettings>> fillClinicTimezone(ClinicTimezoneFill fill, ClinicSettingsRepository &store);

} // namespace orvik
