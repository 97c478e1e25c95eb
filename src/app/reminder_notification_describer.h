#pragma once

#include "core/notifications/notification_reminder.h"
#include "core/notifications/notification_service.h"
#include "data/repositories/reminder_automation.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QObject;

namespace orvik {

class ClinicConfig;

// The visit's time of an appointment reminder as text in the given language ("en" or "fa"), or none
// when it is not known.
using VisitTimeLookup =
    std::function<QCoro::Task<std::optional<QString>>(NotificationReminder reminder, QString languageCode)>;

// The language of the notifications raised without a screen (reminder alarms). Persian until the root
// view installs the active one. UI thread.
class ReminderCopy {
public:
    static QString language();
    static void setLanguage(const QString &languageCode);
    static void resetForTests();
};

// The e-mail appointment reminder's wording from the clinic's configuration: Persian for a default locale
// starting "fa", English for another one, the interface language when none is set; the visit time in the
// clinic's zone when that is known.
AppointmentReminderCopy appointmentReminderCopy(const ClinicConfig &config, const QString &interfaceLanguage);

// Installs the active language of the view context (its message catalogue) for reminder alarms, and for
// reminder automation the clinic's working-day test and the e-mail wording read from the applied
// configuration at each use; called again whenever the root view's language may have changed.
void installAppointmentReminderCopy(const QObject *context);

// The text of one reminder's alarm in the language: title by type, body of the reminder's text, the
// visit's time (appointments) and the note, each isolated in its own direction, the route to the
// patient's reminders (or all reminders) and the channel name. Fails when the lookup fails; the service
// then falls back to the stored text.
QCoro::Task<ReminderNotificationText> describeReminderNotification(NotificationReminder reminder, QString languageCode,
                                                                   VisitTimeLookup visitTime);

// What the service registry installs into NotificationService: the description in the language
// ReminderCopy holds at each use.
NotificationService::Describer reminderNotificationDescriber(VisitTimeLookup visitTime);

} // namespace orvik
