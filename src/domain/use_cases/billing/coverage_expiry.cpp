#include "domain/use_cases/billing/coverage_expiry.h"

namespace orvik {

bool CoverageExpiry::isExpired(const std::optional<QDateTime> &expiryDate, const QDateTime &date)
{
    if (!expiryDate)
        return false;
    return *expiryDate < date.toLocalTime().date().startOfDay();
}

} // namespace orvik
