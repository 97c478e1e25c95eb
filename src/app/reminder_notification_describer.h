#pragma once

#include "core/notifications/notification_reminder.h"
#include "core/notifications/notification_service.h"
#include "data/repositories/reminder_automation.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QObject;

namespace orvik {

class AppLocalizations;
class ClinicConfig;
class PreferencesStore;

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

// The platform's own localized time of day (honouring its 24-hour flag); none where the platform offers none.
using PlatformTimeStrings = std::function<QString(const QTime &time, bool use24HourClock)>;

// Hour and minute as two digits each joined by ":", in Persian digits for Persian.
QString reminderClock(const QTime &time, bool persian);

// The route a tap opens: the patient's reminders, or all reminders without a patient.
QString reminderNotificationRoute(const NotificationReminder &reminder);

// The composition with everything given: title by type; body of the trimmed subject (an appointment's stock
// "Appointment" dropped), the visit's date and time, and the note, joined in the language's way; the route
// and the channel name.
ReminderNotificationText reminderNotificationText(const AppLocalizations &l10n, const NotificationReminder &reminder,
                                                  bool use24HourClock, const std::optional<PlatformTimeStrings> &platform,
                                                  const std::optional<QDateTime> &visitStart);

// What the describer reads around the composition; each lookup that fails gives its default.
struct ReminderDescriberLookups {
    // The start of the live appointment an appointment reminder names.
    std::function<QCoro::Task<std::optional<QDateTime>>(NotificationReminder reminder)> visitStart;
    // The platform's strings for the language.
    std::function<std::optional<PlatformTimeStrings>(const QString &language)> platformStrings;
    // The preferences the language is read from (the registry's when empty).
    std::function<std::shared_ptr<PreferencesStore>()> preferences;
};

// What the service registry installs into NotificationService: the alarm's words composed when it is armed.
NotificationService::Describer reminderNotificationDescriber(std::function<bool()> use24HourClock,
                                                             ReminderDescriberLookups lookups);

} // namespace orvik
