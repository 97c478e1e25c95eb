#pragma once

#include <QString>

#include <optional>

namespace orvik {

// How often a recurring appointment series repeats.
struct SeriesFrequency {
    static inline const QString daily = QStringLiteral("daily");
    static inline const QString weekly = QStringLiteral("weekly");
    static inline const QString monthly = QStringLiteral("monthly");

    // Trimmed and lower-cased; "weekly" for a missing or unknown value.
    static QString normalize(const std::optional<QString> &raw);
};

} // namespace orvik
