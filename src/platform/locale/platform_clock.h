#pragma once

#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace orvik {

// Whether the user's system settings ask for the 24-hour clock.
bool platformUses24HourClock();

// The platform's own localized time of day for the language (honouring the 24-hour flag). None here: the
// system's localized strings are not reachable from this build, so callers format the time themselves.
std::optional<std::function<QString(const QTime &time, bool use24HourClock)>> platformTimeStrings(const QString &language);

} // namespace orvik
