#pragma once

#include <QString>

#include <optional>

namespace orvik {

// A family policy reaches the other members only when its holder heads the family; a family without a
// head shares no insurance.
bool familyPolicyReachesHousehold(const std::optional<QString> &headOfHouseholdId, const QString &holderPatientId);

} // namespace orvik
