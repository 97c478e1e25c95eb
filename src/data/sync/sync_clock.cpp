#include "data/sync/sync_clock.h"

namespace orvik {

namespace {
std::optional<std::chrono::milliseconds> g_skew;
Clock *g_base = nullptr;
} // namespace

QDateTime SyncClock::now()
{
    QDateTime t = baseClock().now();
    if (g_skew)
        t = t.addMSecs(-g_skew->count());
    return t.toLocalTime();
}

std::optional<std::chrono::milliseconds> SyncClock::skew()
{
    return g_skew;
}
void SyncClock::setSkew(std::chrono::milliseconds skew)
{
    g_skew = skew;
}
void SyncClock::setBaseClock(Clock *clock)
{
    g_base = clock;
}
Clock &SyncClock::baseClock()
{
    return g_base ? *g_base : Clock::system();
}

void SyncClock::resetForTests()
{
    g_skew.reset();
    g_base = nullptr;
}

} // namespace orvik
