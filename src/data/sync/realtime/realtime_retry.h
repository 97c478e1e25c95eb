#pragma once

#include <chrono>

namespace orvik {

// The wait before rebuilding a dropped feed: 2, 4, 8, 16, 32 s, then 60 s from the sixth drop on.
inline std::chrono::seconds realtimeRetryDelay(int attempt)
{
    const int clamped = attempt < 0 ? 0 : (attempt > 5 ? 5 : attempt);
    const int seconds = 1 << (clamped + 1);
    return std::chrono::seconds(seconds > 60 ? 60 : seconds);
}

} // namespace orvik
