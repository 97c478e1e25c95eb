#include "app/reminder_notification_describer.h"

#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "core/utils/money.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "data/alerts/alert_notifier.h"
#include "data/local/config/clinic_config.h"
#include "domain/entities/reminder_type.h"
#include "l10n/app_localizations.h"
#include "presentation/router/route_table.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

namespace orvik {

namespace {

QString &installedLanguage()
{
    static QString language = QStringLiteral("fa");
    return language;
}

QString titleFor(ReminderType type, const AppLocalizations &l10n)
{
    switch (type) {
    case ReminderType::appointment: return l10n.reminderTitleAppointment();
    case ReminderType::recall: return l10n.reminderTitleRecall();
    case ReminderType::labCase: return l10n.reminderTitleLabCase();
    case ReminderType::custom: break;
    }
    return l10n.reminderTitleOther();
}

} // namespace

QString ReminderCopy::language()
{
    return installedLanguage();
}

void ReminderCopy::setLanguage(const QString &languageCode)
{
    installedLanguage() = languageCode == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("fa");
}

void ReminderCopy::resetForTests()
{
    installedLanguage() = QStringLiteral("fa");
}

AppointmentReminderCopy appointmentReminderCopy(const ClinicConfig &config, const QString &interfaceLanguage)
{
    const QString locale = config.defaultLocale.trimmed().toLower();
    const bool persian = locale.isEmpty() ? AppDate::isFa(interfaceLanguage) : locale.startsWith(QLatin1String("fa"));
    const auto l10n = lookupAppLocalizations(QLocale(persian ? QStringLiteral("fa") : QStringLiteral("en")));
    const QTimeZone zone(config.defaultTimezone.trimmed().toUtf8());
    const bool zoned = !config.defaultTimezone.trimmed().isEmpty() && zone.isValid();

    AppointmentReminderCopy copy;
    copy.subject = l10n->reminderTitleAppointment();
    copy.noteFor = [l10n, persian, zone, zoned](const QDateTime &start) {
        const QDateTime at = zoned ? start.toTimeZone(zone) : start.toLocalTime();
        const QString time = persian ? faDigits(at.time().toString(QStringLiteral("HH:mm")))
                                     : QLocale(QLocale::English).toString(at.time(), QStringLiteral("h:mm AP"));
        return l10n->reminderEmailNote(AppDate::formatFor(at.date(), persian), time);
    };
    return copy;
}

void installAppointmentReminderCopy(const QObject *context)
{
    const QString language = AppLocalizations::of(context)->localeName();
    ReminderCopy::setLanguage(language);
    ReminderAutomation::workingDayTest = [](int weekday) { return ClinicConfig::instance().worksOn(weekday); };
    ReminderAutomation::copySource = [language]() -> std::optional<AppointmentReminderCopy> {
        return appointmentReminderCopy(ClinicConfig::instance(), language);
    };
}

QString reminderClock(const QTime &time, bool persian)
{
    return localDigits(
        QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0')),
        persian);
}

QString reminderNotificationRoute(const NotificationReminder &reminder)
{
    const QString patient = reminder.patientId.trimmed();
    return patient.isEmpty()
        ? QStringLiteral("/reminders")
        : QStringLiteral("/patients/") + encodeLocationComponent(patient) + QStringLiteral("/reminders");
}

ReminderNotificationText reminderNotificationText(const AppLocalizations &l10n, const NotificationReminder &reminder,
                                                  bool use24HourClock, const std::optional<PlatformTimeStrings> &platform,
                                                  const std::optional<QDateTime> &visitStart)
{
    const bool persian = l10n.localeName() == QLatin1String("fa");
    const ReminderType type = ReminderTypeX::fromCode(reminder.type);
    QString subject = reminder.title.trimmed();
    // an appointment reminder's stock text says nothing the title does not
    if (type == ReminderType::appointment && subject == QLatin1String("Appointment"))
        subject.clear();
    QString when;
    if (type == ReminderType::appointment && visitStart) {
        const QDateTime local = visitStart->toLocalTime();
        const QString time =
            platform && *platform ? (*platform)(local.time(), use24HourClock) : reminderClock(local.time(), persian);
        when = AppDate::formatFor(local.date(), persian) + QLatin1Char(' ') + time;
    }
    const QString body =
        joinParts({isolatedText(subject), when, isolatedText(reminder.note.value_or(QString()))}, persian);

    ReminderNotificationText out;
    out.title = titleFor(type, l10n);
    if (!body.isEmpty())
        out.body = body;
    out.route = reminderNotificationRoute(reminder);
    out.channelName = l10n.remindersChannelName();
    return out;
}

namespace {

// Everything by value: the frame owns what it reads while it waits.
QCoro::Task<ReminderNotificationText> describeForAlarm(std::function<bool()> use24HourClock,
                                                       ReminderDescriberLookups lookups, NotificationReminder reminder)
{
    std::shared_ptr<PreferencesStore> preferences;
    try {
        preferences = lookups.preferences           ? lookups.preferences()
            : sl().isRegistered<PreferencesStore>() ? sl().get<PreferencesStore>()
                                                    : nullptr;
    } catch (...) {
    }
    const auto l10n = AlertNotifier::currentAlertLocalizations(preferences.get());
    const QString language = l10n->localeName();

    std::optional<QDateTime> start;
    if (ReminderTypeX::fromCode(reminder.type) == ReminderType::appointment && lookups.visitStart) {
        try {
            auto looking = lookups.visitStart(reminder);
            start = co_await std::move(looking);
        } catch (...) {
        }
    }
    std::optional<PlatformTimeStrings> platform;
    try {
        if (lookups.platformStrings)
            platform = lookups.platformStrings(language);
    } catch (...) {
    }
    bool use24 = false;
    try {
        use24 = use24HourClock && use24HourClock();
    } catch (...) {
    }
    co_return reminderNotificationText(*l10n, reminder, use24, platform, start);
}

} // namespace

NotificationService::Describer reminderNotificationDescriber(std::function<bool()> use24HourClock,
                                                             ReminderDescriberLookups lookups)
{
    return [use24HourClock, lookups](NotificationReminder reminder) {
        return describeForAlarm(use24HourClock, lookups, std::move(reminder));
    };
}

} // namespace orvik
