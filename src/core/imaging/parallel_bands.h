#pragma once

#include <functional>

namespace orvik {

// Splits [0, count) into at most `bands` consecutive bands of at least `minPerBand` items and runs
// job(band, first, end) for each: on the calling thread and on up to (the global pool's thread limit − 1)
// of its threads that are idle at the call (a busy pool only means fewer helpers, never a wait for one); the
// threads take bands in turn until none is left. Returns when every band
// has run. Each band runs exactly once and a band's items are consecutive, so work whose bands write
// disjoint memory gives the same result as one loop. A band that throws does not stop the others; the first
// failure is rethrown on the calling thread once every band has run.
void forEachBand(int count, int bands, int minPerBand, const std::function<void(int band, int first, int end)> &job);

// The number of bands worth making: the global pool's thread limit (at least 1), which follows the
// processors this process may run on.
int parallelBands();

} // namespace orvik
