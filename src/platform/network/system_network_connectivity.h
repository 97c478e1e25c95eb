#pragma once

#include "core/network/network_connectivity.h"

#include <QNetworkInformation>

namespace orvik {

// Qt's network information (the facility the sync triggers listen to): "unknown" where no backend loads or
// the backend cannot tell reachability.
class SystemNetworkConnectivity final : public NetworkConnectivity {
public:
    NetworkReachability current() override;

    static NetworkReachability of(QNetworkInformation::Reachability reachability);
};

} // namespace orvik
