#pragma once

namespace orvik {

// What the platform can tell about the device's networks right now.
enum class NetworkReachability {
    none, // no network at all is up
    online, // some network is up (local or wider)
    unknown, // the platform cannot tell
};

// The connectivity query of the features that need a network before they start (the AI consults).
class NetworkConnectivity {
public:
    virtual ~NetworkConnectivity() = default;
    virtual NetworkReachability current() = 0;
};

// Answers what it is told; for tests and for builds without a platform query.
class FixedNetworkConnectivity final : public NetworkConnectivity {
public:
    explicit FixedNetworkConnectivity(NetworkReachability answer = NetworkReachability::online) : answer_(answer) { }
    NetworkReachability current() override
    {
        ++asked_;
        return answer_;
    }
    void set(NetworkReachability answer) { answer_ = answer; }
    int asked() const { return asked_; }

private:
    NetworkReachability answer_;
    int asked_ = 0;
};

} // namespace orvik
