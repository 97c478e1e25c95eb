#include "app/areas/treatment/treatment_pick_actions.h"

#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "data/local/session/clinic_session.h"
#include "data/local/config/clinic_config.h"
#include "domain/access/permissions.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "presentation/features/services/rules/services_fees_rules.h"

namespace orvik {

ProcedurePickerActions procedurePickerActions()
{
    ProcedurePickerActions actions;
    actions.configuredCatalog = [] { return ClinicConfig::instance().procedureCatalog; };
    actions.focusCategories = [] { return ClinicConfig::instance().onboarding.focusCategories; };
    actions.catalogStore.clinicId = [] { return ClinicSession::instance().clinicId; };
    actions.catalogStore.settings = sl().get<ClinicSettingsRepository>();
    actions.catalogStore.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
    actions.preferences = sl().isRegistered<PreferencesStore>() ? sl().get<PreferencesStore>() : nullptr;
    actions.canSavePrices = [] { return Permissions::can(Capability::clinicSettingsWrite); };
    actions.money = [](bool persian, double amount) { return ClinicConfig::instance().money(persian, amount); };
    actions.feeAffixes = [] { return feeFieldAffixes(ClinicConfig::instance()); };
    actions.toothLabel = [](int fdi, bool persian) { return ClinicConfig::instance().tooth(fdi, persian); };
    actions.materials = MaterialSources::registered();
    return actions;
}

LineMaterialsInput lineMaterialsInput(TreatmentPlanItem line, QList<TreatmentMaterial> saved, QString name)
{
    LineMaterialsInput input;
    input.line = std::move(line);
    input.saved = std::move(saved);
    input.name = std::move(name);
    input.money = [](bool persian, double amount) { return ClinicConfig::instance().money(persian, amount); };
    input.sources = MaterialSources::registered();
    return input;
}

} // namespace orvik
