#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// What the notification service needs of a reminder; the reminder store hands its reminders over in this form.
struct NotificationReminder {
    QString id;
    QString patientId;
    QString type; // the reminder type's stored code
    QString title;
    QDateTime dueDate;
    QString channel; // "notification" (a local alarm) or "email"
    QString status; // "pending", "on_hold", "done", "dismissed"
    std::optional<QString> note;
    std::optional<QString> relatedId; // the appointment of an appointment reminder

    bool isPending() const { return status == QLatin1String("pending"); }
};

// The id of a reminder's alarm: the one-at-a-time hash of the id's UTF-16 code units, so that an alarm armed
// in one run is found again in the next (qHash is seeded per process). Between 1 and 2^30 - 1.
int reminderNotificationId(const QString &reminderId);

// The text of a reminder's notification.
struct ReminderNotificationText {
    QString title;
    std::optional<QString> body;
    std::optional<QString> route; // the payload
    std::optional<QString> channelName;

    // The reminder's own title and note, no route and no channel.
    static ReminderNotificationText stored(const NotificationReminder &reminder);
};

} // namespace orvik
