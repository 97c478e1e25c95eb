#include "domain/use_cases/case_acceptance.h"

namespace orvik {

QString resolveItemAcceptance(const TreatmentPlanItem &item)
{
    if (item.status == PlanLineStatus::inProgress || item.status == PlanLineStatus::completed)
        return PlanItemAcceptance::accepted;
    return PlanItemAcceptance::of(item.acceptance);
}

} // namespace orvik
