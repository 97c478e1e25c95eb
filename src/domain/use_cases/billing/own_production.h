#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace orvik {

struct ProviderProduction {
    int chargeCount = 0;
    double production = 0;
};

struct ProviderVisits {
    int booked = 0;
    int completed = 0;
    int noShows = 0;
};

// A member's own figures for a period; all zero when the member is not linked to a provider.
struct OwnProductionReport {
    bool linked = false;
    double production = 0;
    int chargeCount = 0;
    int booked = 0;
    int completed = 0;
    int noShows = 0;
    std::optional<int> due; // visits whose time has come, only when the caller supplied the map
};

OwnProductionReport ownProduction(const QHash<QString, ProviderProduction> &productionByProvider,
                                  const std::optional<QString> &providerId,
                                  const QHash<QString, ProviderVisits> &visitsByProvider,
                                  const std::optional<QHash<QString, int>> &due = std::nullopt);

} // namespace orvik
