#include "app/reminder_notification_describer.h"

#include "core/text/text_search.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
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

QCoro::Task<ReminderNotificationText> describeReminderNotification(NotificationReminder reminder, QString languageCode,
                                                                   VisitTimeLookup visitTime)
{
    const auto l10n = lookupAppLocalizations(QLocale(languageCode));
    const ReminderType type = ReminderTypeX::fromCode(reminder.type);

    QStringList parts;
    const QString text = isolatedText(reminder.title);
    // an appointment reminder's stock text says nothing the title does not
    if (!(type == ReminderType::appointment && withoutBidiControls(reminder.title) == QLatin1String("Appointment")))
        parts << text;
    if (type == ReminderType::appointment && visitTime) {
        auto looking = visitTime(reminder, languageCode);
        const std::optional<QString> time = co_await std::move(looking);
        if (time)
            parts << isolatedText(*time);
    }
    if (reminder.note)
        parts << isolatedText(*reminder.note);
    parts.removeAll(QString());

    ReminderNotificationText out;
    out.title = titleFor(type, *l10n);
    if (!parts.isEmpty())
        out.body = parts.join(QStringLiteral(" · "));
    const QString patient = reminder.patientId.trimmed();
    out.route = patient.isEmpty()
        ? QStringLiteral("/reminders")
        : QStringLiteral("/patients/") + encodeLocationComponent(patient) + QStringLiteral("/reminders");
    out.channelName = l10n->remindersChannelName();
    co_return out;
}

NotificationService::Describer reminderNotificationDescriber(VisitTimeLookup visitTime)
{
    return [visitTime](NotificationReminder reminder) {
        return describeReminderNotification(std::move(reminder), ReminderCopy::language(), visitTime);
    };
}

} // namespace orvik
