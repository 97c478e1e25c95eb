#pragma once

#include "core/async/stream.h"

#include <QString>

#include <optional>

namespace orvik {

// Holds the route of the last tapped notification until the shell takes it (also one that launched the
// application before the shell existed). Process-wide; UI thread.
class NotificationRouting {
public:
    // An empty route is ignored.
    static void request(const QString &route);
    // The pending route, which is cleared.
    static std::optional<QString> take();
    static Observable<std::optional<QString>> &pending();

    static void resetForTests();
};

} // namespace orvik
