#pragma once

#include "platform/crash/scoped_crash_client.h"

namespace orvik {

// The program's crash-reporting client on a machine where the service cannot be reached: it accepts every
// event, runs the hooks as the service's client would, and drops the result. It logs nothing (a report
// of its own would come back to it through the logger).
class OfflineCrashClient final : public ScopedCrashClient {
public:
    int droppedEvents() const { return dropped_; }

protected:
    void deliver(CrashEvent) override { ++dropped_; }

private:
    int dropped_ = 0;
};

} // namespace orvik
