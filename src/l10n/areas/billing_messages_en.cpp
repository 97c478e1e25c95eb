#include "l10n/areas/billing_messages.h"

namespace orvik {

QString BillingMessagesEn::familyCoverGained(const QString &policyHolder, const QString &insurers,
                                             const QString &members) const
{
    return policyHolder + QStringLiteral("'s family insurance (") + insurers + QStringLiteral(") will cover ")
        + members + QStringLiteral(".");
}

QString BillingMessagesEn::familyCoverLost(const QString &policyHolder, const QString &insurers,
                                           const QString &members) const
{
    return policyHolder + QStringLiteral("'s family insurance (") + insurers
        + QStringLiteral(") will no longer cover ") + members + QStringLiteral(".");
}

} // namespace orvik
