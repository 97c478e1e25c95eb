#pragma once

#include <QDateTime>

#include <optional>

namespace orvik {

struct CoverageExpiry {
    // An expiry before the start (00:00 local) of the date's day; a coverage expiring today is still in
    // force. No expiry never expires.
    static bool isExpired(const std::optional<QDateTime> &expiryDate, const QDateTime &date);
};

} // namespace orvik
