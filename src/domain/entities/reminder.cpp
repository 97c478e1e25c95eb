#include "domain/entities/reminder.h"

#include "core/notifications/notification_reminder.h"
#include "domain/entities/status_words.h"

namespace orvik {

bool Reminder::isPending() const { return status == ReminderStatusWord::pending; }

bool Reminder::isEmailed() const { return channel == ReminderChannelWord::email && emailSentAt.has_value(); }

int Reminder::notificationIdFor(const QString &reminderId)
{
    // the hash the notification service schedules under
    return reminderNotificationId(reminderId);
}

Reminder Reminder::copyWith(const std::optional<QString> &newStatus, const std::optional<QString> &newTitle) const
{
    Reminder r = *this;
    if (newStatus)
        r.status = *newStatus;
    if (newTitle)
        r.title = *newTitle;
    return r;
}

bool CommunicationEntry::failed() const { return status == CommunicationStatusWord::failed; }

} // namespace orvik
