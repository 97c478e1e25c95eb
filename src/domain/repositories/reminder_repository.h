#pragma once

#include "domain/entities/reminder.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's reminders. A deleted reminder stays deleted: only a pulled row brings it back. The store's
// own writes never arm or cancel an alarm; callers do that through the notification service.
class ReminderRepository {
public:
    virtual ~ReminderRepository() = default;
    // Every status, due date ascending.
    virtual QCoro::Task<QList<Reminder>> getRemindersForPatient(QString patientId) = 0;
    // All patients' pending reminders, due date ascending.
    virtual QCoro::Task<QList<Reminder>> getPendingReminders() = 0;
    // A new reminder is queued whole, an edit only its changed columns; unchanged and deleted: nothing.
    virtual QCoro::Task<> saveReminder(Reminder reminder) = 0;
    virtual QCoro::Task<> updateStatus(QString id, QString status) = 0;
    virtual QCoro::Task<> deleteReminder(QString id) = 0;
    // Records on this device that the reminder's e-mail went out; nothing is queued.
    virtual QCoro::Task<> applySendStamp(QString id, QDateTime sentAt) = 0;
};

} // namespace orvik
