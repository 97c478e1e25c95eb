#pragma once

#include "core/notifications/notification_reminder.h"
#include "domain/entities/reminder_type.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

struct Reminder {
    QString id;
    QString patientId;
    ReminderType type = ReminderType::custom;
    QString title;
    QDateTime dueDate;
    QString channel; // "notification" or "email"
    QString status; // "pending", "on_hold", "done", "dismissed"
    std::optional<QString> note;
    std::optional<QString> relatedId; // appointment, lab case, coverage, ...
    std::optional<QDateTime> emailSentAt; // kept on this device only

    bool isPending() const;
    bool isEmailed() const;
    // The id of the reminder's local notification (reminderNotificationId): the same in every run, from 1 to
    // 2^30 - 1, on every path that arms or cancels it.
    int notificationId() const;
    // What the notification service arms for it.
    NotificationReminder toNotificationReminder() const;

    Reminder copyWith(const std::optional<QString> &newStatus,
                      const std::optional<QString> &newTitle = std::nullopt) const;
};

// One message sent to a patient.
struct CommunicationEntry {
    QString id;
    QString patientId;
    QString channel;
    QString subject;
    QString body;
    QString status; // "sent" or "failed"
    QDateTime sentAt;
    std::optional<QString> patientName; // only from the recent-log query

    bool failed() const;
};

} // namespace orvik
