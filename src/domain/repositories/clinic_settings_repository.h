#pragma once

#include "core/async/stream.h"
#include "domain/entities/clinic_settings.h"

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// The clinic's shared settings row. An edit starts from `baseForWrite` (or `get`) and is saved with
// that starting value, so only what the edit changed is written.
class ClinicSettingsRepository {
public:
    virtual ~ClinicSettingsRepository() = default;
    virtual QCoro::Task<std::optional<ClinicSettings>> get(QString clinicId) = 0;
    virtual Stream<std::optional<ClinicSettings>> watch(const QString &clinicId) = 0;
    // The stored settings, the defaults when the clinic has none yet, or SettingsNotReadyException
    // while that is not known.
    virtual QCoro::Task<ClinicSettings> baseForWrite(QString clinicId) = 0;
    virtual QCoro::Task<ClinicSettings> save(ClinicSettings settings, std::optional<ClinicSettings> before) = 0;
};

// Reads the base, applies `change` and saves it from that base.
QCoro::Task<ClinicSettings> patchClinicSettings(std::function<ClinicSettings(ClinicSettings)> change, QString clinicId,
                                                ClinicSettingsRepository &store);

} // namespace orvik
