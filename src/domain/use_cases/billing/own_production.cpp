#include "domain/use_cases/billing/own_production.h"

namespace orvik {

OwnProductionReport ownProduction(const QHash<QString, ProviderProduction> &productionByProvider,
                                  const std::optional<QString> &providerId,
                                  const QHash<QString, ProviderVisits> &visitsByProvider,
                                  const std::optional<QHash<QString, int>> &due)
{
    const QString id = providerId ? providerId->trimmed() : QString();
    if (id.isEmpty())
        return {};
    const ProviderProduction production = productionByProvider.value(id);
    const ProviderVisits visits = visitsByProvider.value(id);
    OwnProductionReport r;
    r.linked = true;
    r.production = production.production;
    r.chargeCount = production.chargeCount;
    r.booked = visits.booked;
    r.completed = visits.completed;
    r.noShows = visits.noShows;
    if (due)
        r.due = due->value(id, 0);
    return r;
}

} // namespace orvik
