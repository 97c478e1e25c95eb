#include "platform/network/system_network_connectivity.h"

namespace orvik {

NetworkReachability SystemNetworkConnectivity::of(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected: return NetworkReachability::none;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online: return NetworkReachability::online;
    case QNetworkInformation::Reachability::Unknown: break;
    }
    return NetworkReachability::unknown;
}

NetworkReachability SystemNetworkConnectivity::current()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return NetworkReachability::unknown;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return NetworkReachability::unknown;
    return of(info->reachability());
}

} // namespace orvik
