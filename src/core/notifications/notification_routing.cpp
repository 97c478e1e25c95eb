#include "core/notifications/notification_routing.h"

namespace orvik {

Observable<std::optional<QString>> &NotificationRouting::pending()
{
    static Observable<std::optional<QString>> value{std::nullopt};
    return value;
}

void NotificationRouting::request(const QString &route)
{
    if (route.isEmpty())
        return;
    pending().set(route);
}

std::optional<QString> NotificationRouting::take()
{
    auto route = pending().value();
    pending().set(std::nullopt);
    return route;
}

void NotificationRouting::resetForTests()
{
    pending().set(std::nullopt);
}

} // namespace orvik
