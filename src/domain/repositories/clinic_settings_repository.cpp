#include "domain/repositories/clinic_settings_repository.h"

namespace orvik {

QCoro::Task<ClinicSettings> patchClinicSettings(std::function<ClinicSettings(ClinicSettings)> change, QString clinicId,
                                                ClinicSettingsRepository &store)
{
    ClinicSettings base = co_await store.baseForWrite(clinicId);
    ClinicSettings next = change(base);
    std::optional<ClinicSettings> before = base;
    auto saving = store.save(std::move(next), std::move(before));
    co_return co_await std::move(saving);
}

} // namespace orvik
