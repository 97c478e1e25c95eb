#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/clinic_settings.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicSettingsRepository;

// Where the clinic's procedure catalogue is written: the settings row of the current clinic, and what
// takes the saved row into the running configuration.
struct ProcedureCatalogStore {
    std::function<QString()> clinicId;
    std::shared_ptr<ClinicSettingsRepository> settings;
    std::function<void(const ClinicSettings &)> applyConfig;
};

// A change of the "procedure_catalog" text (none: the row holds none).
using ProcedureCatalogEdit = std::function<QString(const std::optional<QString> &)>;

// Reads the stored row afresh, applies the edit, and saves only a changed catalogue, from the row read (the
// store merges it by code with what other devices changed meanwhile); the saved row is then applied. The
// catalogue as it now stands. Throws SettingsNotReadyException when the clinic has no settings row.
QCoro::Task<ProcedureCatalog> writeProcedureCatalog(ProcedureCatalogStore store, ProcedureCatalogEdit edit);

} // namespace orvik
