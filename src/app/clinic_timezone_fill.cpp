#include "app/clinic_timezone_fill.h"

#include "core/notifications/device_timezone.h"

namespace orvik {

namespace {

bool hasZone(const std::optional<QString> &zone)
{
    return zone && !zone->trimmed().isEmpty();
}

} // namespace

QCoro::Task<std::optional<ClinicSettings>> fillClinicTimezone(ClinicTimezoneFill fill, ClinicSettingsRepository &store)
{
    auto waiting = fill.firstCycle();
    co_await std::move(waiting);
    if (!fill.stillAllowed())
        co_return std::nullopt;

    auto reading = store.get(fill.clinicId);
    const std::optional<ClinicSettings> row = co_await std::move(reading);
    if (!row || hasZone(row->defaultTimezone))
        co_return std::nullopt;

    auto resolving = fill.deviceZone ? fill.deviceZone() : DeviceTimezone::resolve();
    const QString zone = co_await std::move(resolving);
    if (zone.isEmpty() || !fill.stillAllowed())
        co_return std::nullopt;

    // another device may have set one meanwhile: its zone stays
    std::function<ClinicSettings(ClinicSettings)> change = [zone](ClinicSettings settings) {
        if (!hasZone(settings.defaultTimezone))
            settings.defaultTimezone = zone;
        return settings;
    };
    auto patching = patchClinicSettings(change, fill.clinicId, store);
    ClinicSettings patched = co_await std::move(patching);
    if (patched.defaultTimezone != zone)
        co_return std::nullopt;
    co_return patched;
}

} // namespace orvik
