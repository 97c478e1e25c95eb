#include "domain/use_cases/billing/family_coverage.h"

namespace orvik {

bool familyPolicyReachesHousehold(const std::optional<QString> &headOfHouseholdId, const QString &holderPatientId)
{
    return headOfHouseholdId && !headOfHouseholdId->isEmpty() && *headOfHouseholdId == holderPatientId;
}

} // namespace orvik
