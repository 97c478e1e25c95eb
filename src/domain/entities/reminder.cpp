#include "domain/entities/reminder.h"

#include "core/notifications/notification_reminder.h"
#include "domain/entities/status_words.h"

namespace orvik {

bool Reminder::isPending() const
{
    return status == ReminderStatusWord::pending;
}

bool Reminder::isEmailed() const
{
    return channel == ReminderChannelWord::email && emailSentAt.has_value();
}

int Reminder::notificationId() const
{
    return reminderNotificationId(id);
}

NotificationReminder Reminder::toNotificationReminder() const
{
    NotificationReminder n;
    n.id = id;
    n.patientId = patientId;
    n.type = ReminderTypeX::code(type);
    n.title = title;
    n.dueDate = dueDate;
    n.channel = channel;
    n.status = status;
    n.note = note;
    n.relatedId = relatedId;
    return n;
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

bool CommunicationEntry::failed() const
{
    return status == CommunicationStatusWord::failed;
}

} // namespace orvik
