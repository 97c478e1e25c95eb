#include "domain/entities/treatment_plan.h"

namespace orvik {

QString PlanItemAcceptance::of(const QString &stored)
{
    if (stored == accepted)
        return accepted;
    if (stored == declined)
        return declined;
    return undecided;
}

} // namespace orvik
