#pragma once

#include <QString>

#include <chrono>

namespace orvik {

// A duration as hours:minutes:seconds.microseconds ("0:00:20.000000"), the form the log lines use.
QString durationText(std::chrono::microseconds d);

} // namespace orvik
