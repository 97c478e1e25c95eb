#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/reminder.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// What archiving a patient or making them a non-patient touches, shown before the change is made.
struct StatusChangeImpact {
    QList<Appointment> futureVisits; // open visits not yet ended, by start time
    QList<Reminder> pendingReminders;
    double balance = 0;
};

// None unless the new status takes the patient out of the working set (archived or non-patient).
std::optional<StatusChangeImpact> statusChangeImpact(const QList<Appointment> &appointments, const QDateTime &now,
                                                     const QList<Reminder> &reminders, const QString &newStatus,
                                                     double balance);

} // namespace orvik
