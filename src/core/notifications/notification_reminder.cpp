#include "core/notifications/notification_reminder.h"

#include <cstdint>

namespace orvik {

int reminderNotificationId(const QString &reminderId)
{
    std::uint32_t h = 0;
    for (QChar c : reminderId) {
        h += c.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    h &= 0x3FFFFFFFu;
    return h == 0 ? 1 : static_cast<int>(h);
}

ReminderNotificationText ReminderNotificationText::stored(const NotificationReminder &reminder)
{
    return {reminder.title, reminder.note, std::nullopt, std::nullopt};
}

} // namespace orvik
