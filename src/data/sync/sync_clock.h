#pragma once

#include "core/async/clock.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace orvik {

// The server-corrected clock: local time minus the skew measured from the backend's Date header
// (plain local time until the first measurement). Every updated_at is taken from it. UI thread.
class SyncClock {
public:
    // A local (not UTC) date-time.
    static QDateTime now();
    static std::optional<std::chrono::milliseconds> skew();
    static void setSkew(std::chrono::milliseconds skew);
    // The local clock it corrects (tests drive a FakeClock); null restores the system clock.
    static void setBaseClock(Clock *clock);
    static Clock &baseClock();
    static void resetForTests();
};

} // namespace orvik
