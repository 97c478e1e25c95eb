#include "presentation/features/treatment_plan/rules/plan_write_refusal.h"

#include "core/errors/refusals.h"
#include "domain/use_cases/plan_line_changes.h"
#include "l10n/app_localizations.h"

#include <typeinfo>

namespace orvik {

namespace {
QString lineChangeText(const TreatmentPlanTexts &texts, PlanLineChange reason)
{
    switch (reason) {
    case PlanLineChange::removed: return texts.planLineRemoved();
    case PlanLineChange::alreadyCompleted: return texts.planLineAlreadyCompleted();
    case PlanLineChange::completedNotRemovable: return texts.planLineCompletedNotRemovable();
    case PlanLineChange::changedSinceCompleted: return texts.planLineChangedSinceCompleted();
    case PlanLineChange::repriced: return texts.planLineRepriced();
    case PlanLineChange::planHasCompletedWork: break;
    }
    return texts.planHasCompletedWork();
}
} // namespace

std::optional<QString> planWriteRefusalMessage(const AppLocalizations &texts, std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ChartWriteRefused &refused) {
        // the scope refusal is told apart by its exact class, before the reason it shares
        if (typeid(refused) == typeid(DoctorScopeRefused))
            return texts.viewOnlyOtherProviders();
        if (refused.reason() == ChartWriteRefusal::noPermission)
            return texts.planWriteNoPermission();
        if (refused.reason() == ChartWriteRefusal::chargedCompletion)
            return texts.planWriteChargedCompletion();
    } catch (const PlanLineChanged &changed) {
        return lineChangeText(texts, changed.reason());
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace orvik
