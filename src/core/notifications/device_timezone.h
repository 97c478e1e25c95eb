#pragma once

#include <QSet>
#include <QString>

#include <functional>

#include <qcorotask.h>

namespace orvik {

// The device's time zone as an IANA name; an empty text means unknown.
class DeviceTimezone {
public:
    static constexpr int kMaxNameLength = 64;

    // Loads the zone names once per run.
    static void ensureDatabase();
    static QSet<QString> knownNames();
    static QCoro::Task<QString> resolve();
    // Trimmed; empty for empty, "UTC" in any case, 65 characters or more, or a name the database lacks.
    static QString normalizeTimezone(const QString &name, const QSet<QString> &known);

    // Tests only: where resolve() asks for the local zone (it throws to act as a failing platform).
    static void setSystemZoneProvider(std::function<QString()> provider);
};

} // namespace orvik
