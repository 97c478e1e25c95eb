#include "platform/network/system_network_connectivity.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(SystemNetworkConnectivity, OnlyADisconnectedReportMeansNoNetwork)
{
    using R = QNetworkInformation::Reachability;
    const std::pair<R, NetworkReachability> cases[] = {
        {R::Disconnected, NetworkReachability::none}, {R::Local, NetworkReachability::online},
        {R::Site, NetworkReachability::online},       {R::Online, NetworkReachability::online},
        {R::Unknown, NetworkReachability::unknown},
    };
    for (const auto &[reported, expected] : cases)
        EXPECT_EQ(SystemNetworkConnectivity::of(reported), expected) << int(reported);
    // whatever this machine has, the query answers without failing
    SystemNetworkConnectivity system;
    const NetworkReachability now = system.current();
    EXPECT_TRUE(now == NetworkReachability::none || now == NetworkReachability::online
                || now == NetworkReachability::unknown);
}
