#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace orvik {

// Removes what must not leave the device from crash reports: secret query parameters, bearer and JSON web
// tokens, e-mail local parts, user names in home-folder paths and phone numbers; routes also lose record ids.
class ErrorScrubber {
public:
    static QString scrub(const std::optional<QString> &text);
    static QString scrubRoute(const std::optional<QString> &text);
    // Same keys, every text value scrubbed; nested maps and lists are left as they are.
    static QVariantMap scrubMap(const std::optional<QVariantMap> &map);
    // A database refusal as the log may show it: the values a constraint error quotes ("Key (phone)=(…)",
    // "Failing row contains (…)") become "<value>", then scrub. The column names stay.
    static QString scrubRefusal(const QString &text);
    // Persian and Arabic-Indic digits become Latin digits.
    static QString normalizeDigits(const QString &text);
};

} // namespace orvik
