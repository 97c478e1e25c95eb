#include "domain/catalogs/procedure_catalog_write.h"

#include "core/errors/refusals.h"
#include "domain/repositories/clinic_settings_repository.h"

namespace orvik {

QCoro::Task<ProcedureCatalog> writeProcedureCatalog(ProcedureCatalogStore store, ProcedureCatalogEdit edit)
{
    auto reading = store.settings->get(store.clinicId());
    const std::optional<ClinicSettings> stored = co_await std::move(reading);
    if (!stored)
        throw SettingsNotReadyException();
    const QString before = stored->procedureCatalogJson;
    const QString after = edit(before);
    if (ProcedureCatalog::sameSettingsJson(before, after))
        co_return ProcedureCatalog::fromSettingsJson(before);
    ClinicSettings::Changes change;
    change.procedureCatalogJson = after;
    const ClinicSettings edited = stored->copyWith(change);
    auto saving = store.settings->save(edited, stored);
    const ClinicSettings saved = co_await std::move(saving);
    if (store.applyConfig)
        store.applyConfig(saved);
    co_return ProcedureCatalog::fromSettingsJson(saved.procedureCatalogJson);
}

} // namespace orvik
