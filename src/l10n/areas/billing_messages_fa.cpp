#include "l10n/areas/billing_messages.h"

namespace orvik {

QString BillingMessagesFa::familyCoverGained(const QString &policyHolder, const QString &insurers,
                                             const QString &members) const
{
    return QStringLiteral("بیمهٔ خانوادگی ") + policyHolder + QStringLiteral(" (") + insurers
        + QStringLiteral(") از این پس ") + members + QStringLiteral(" را پوشش می\u200Cدهد.");
}

QString BillingMessagesFa::familyCoverLost(const QString &policyHolder, const QString &insurers,
                                           const QString &members) const
{
    return QStringLiteral("بیمهٔ خانوادگی ") + policyHolder + QStringLiteral(" (") + insurers
        + QStringLiteral(") دیگر ") + members + QStringLiteral(" را پوشش نمی\u200Cدهد.");
}

} // namespace orvik
