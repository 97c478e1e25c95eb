#include "app/reminder_notification_describer.h"

#include "core/errors/app_exception.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "domain/use_cases/local_zone.h"
#include "l10n/app_localizations.h"
#include "support/test_env.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QChar kFsi(0x2068);
const QChar kPdi(0x2069);

QString iso(const QString &text)
{
    return kFsi + text + kPdi;
}

NotificationReminder reminder(const char *type, const char *title, const char *patient,
                              std::optional<QString> note = std::nullopt)
{
    NotificationReminder r;
    r.id = QStringLiteral("r-1");
    r.type = QString::fromLatin1(type);
    r.title = QString::fromUtf8(title);
    r.patientId = QString::fromUtf8(patient);
    r.note = std::move(note);
    r.channel = QStringLiteral("notification");
    r.status = QStringLiteral("pending");
    return r;
}

// The visit's time in the asked language, for appointment reminders only.
VisitTimeLookup visitAtHalfTen(int *asked)
{
    return [asked](NotificationReminder, QString language) -> QCoro::Task<std::optional<QString>> {
        ++*asked;
        co_return language == QLatin1String("fa") ? QStringLiteral("۱۰:۳۰") : QStringLiteral("10:30");
    };
}

} // namespace

TEST(ReminderNotificationDescriber, TitlesBodiesRoutesAndChannels)
{
    const struct {
        const char *what;
        NotificationReminder reminder;
        const char *language;
        QString title;
        std::optional<QString> body;
        QString route;
        QString channel;
    } cases[] = {
        {"an appointment's stock text gives way to the visit time",
         reminder("appointment", "Appointment", "p-1", QStringLiteral("Bring the X-rays")), "en",
         QStringLiteral("Appointment reminder"),
         iso(QStringLiteral("10:30")) + QStringLiteral(" · ") + iso(QStringLiteral("Bring the X-rays")),
         QStringLiteral("/patients/p-1/reminders"), QStringLiteral("Reminders")},
        {"an appointment with its own text, in Persian", reminder("appointment", "کنترل ارتودنسی", "p-1"), "fa",
         QStringLiteral("یادآوری نوبت"),
         iso(QStringLiteral("کنترل ارتودنسی")) + QStringLiteral(" · ") + iso(QStringLiteral("۱۰:۳۰")),
         QStringLiteral("/patients/p-1/reminders"), QStringLiteral("یادآوری\u200Cها")},
        {"a recall, its text only", reminder("recall", "Six-month check", ""), "en", QStringLiteral("Recall due"),
         iso(QStringLiteral("Six-month check")), QStringLiteral("/reminders"), QStringLiteral("Reminders")},
        {"a lab case in Persian", reminder("labCase", "", "p-2", QStringLiteral("Crown")), "fa",
         QStringLiteral("موعد کار لابراتوار"), iso(QStringLiteral("Crown")), QStringLiteral("/patients/p-2/reminders"),
         QStringLiteral("یادآوری\u200Cها")},
        {"any other type; nothing to say leaves no body", reminder("follow_up", " ", "  "), "en",
         QStringLiteral("Reminder"), std::nullopt, QStringLiteral("/reminders"), QStringLiteral("Reminders")},
        {"another type in Persian", reminder("custom", "", ""), "fa", QStringLiteral("یادآوری"), std::nullopt,
         QStringLiteral("/reminders"), QStringLiteral("یادآوری\u200Cها")},
        {"the patient id is trimmed and encoded as one component", reminder("recall", "", " p 1/x? "), "en",
         QStringLiteral("Recall due"), std::nullopt, QStringLiteral("/patients/p%201%2Fx%3F/reminders"),
         QStringLiteral("Reminders")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const ReminderNotificationText text =
            test::run(describeReminderNotification(c.reminder, QString::fromLatin1(c.language), visitAtHalfTen(&asked)));
        EXPECT_EQ(text.title, c.title);
        EXPECT_EQ(text.body, c.body);
        EXPECT_EQ(text.route, std::optional<QString>(c.route));
        EXPECT_EQ(text.channelName, std::optional<QString>(c.channel));
        EXPECT_EQ(asked, c.reminder.type == QLatin1String("appointment") ? 1 : 0);
    }
}

TEST(ReminderNotificationDescriber, BodyPartsKeepTheirOwnDirection)
{
    // a Latin note inside a Persian alarm is one isolate; embedded controls of the stored text are dropped
    const auto r = reminder("recall", "\u202Bچکاپ\u202C", "", QStringLiteral("Dr. Karimi"));
    const auto text = test::run(describeReminderNotification(r, QStringLiteral("fa"), {}));
    EXPECT_EQ(text.body, iso(QStringLiteral("چکاپ")) + QStringLiteral(" · ") + iso(QStringLiteral("Dr. Karimi")));
}

TEST(ReminderNotificationDescriber, FollowsTheInstalledLanguageAndLetsAFailingLookupFail)
{
    ReminderCopy::resetForTests();
    const auto describer = reminderNotificationDescriber({});
    const auto r = reminder("recall", "", "");
    EXPECT_EQ(test::run(describer(r)).title, QStringLiteral("موعد مراجعه")); // Persian until installed

    QWidget context;
    AppLocalizations::install(&context, lookupAppLocalizations(QLocale(QStringLiteral("en"))));
    installAppointmentReminderCopy(&context);
    EXPECT_EQ(test::run(describer(r)).title, QStringLiteral("Recall due"));

    // the service falls back to the stored text when the description fails
    const auto failing =
        reminderNotificationDescriber([](NotificationReminder, QString) -> QCoro::Task<std::optional<QString>> {
            throw StateError(QStringLiteral("no appointment"));
            co_return std::nullopt;
        });
    EXPECT_THROW(test::run(failing(reminder("appointment", "Appointment", "p-1"))), StateError);
    ReminderCopy::resetForTests();
}

namespace {

struct CopyCase {
    const char *what;
    const char *locale;
    const char *zone;
    const char *interfaceLanguage;
    const char *subject;
    const char *note;
};

} // namespace

TEST(AppointmentReminderCopy, SpeaksTheClinicsLanguageAndShowsTheVisitInItsZone)
{
    test::LocalZone zone("Europe/Berlin"); // the device's zone differs from the clinic's
    const QDateTime start(QDate(2027, 1, 9), QTime(6, 30), Qt::UTC);
    const std::vector<CopyCase> cases{
        {"Persian, Tehran", " FA-ir ", "Asia/Tehran", "en",
         "یادآوری نوبت", "این یادآوری نوبت دندانپزشکی شما در تاریخ ۱۹ دی ۱۴۰۵، ساعت ۱۰:۰۰ است. اگر لازم است زمان را تغییر دهید، با ما تماس بگیرید."},
        {"English, Tehran", "en", "Asia/Tehran", "fa", "Appointment reminder",
         "This is a reminder of your dental appointment on Jan 9, 2027 at 10:00 AM. Please contact us if you need to "
         "reschedule."},
        {"no locale: the interface's; an unknown zone: the device's", "", "Mars/Olympus", "en", "Appointment reminder",
         "This is a reminder of your dental appointment on Jan 9, 2027 at 7:30 AM. Please contact us if you need to "
         "reschedule."},
    };
    for (const CopyCase &c : cases) {
        ClinicSession session;
        ClinicConfig config(session);
        config.defaultLocale = QString::fromUtf8(c.locale);
        config.defaultTimezone = QString::fromUtf8(c.zone);
        const AppointmentReminderCopy copy = appointmentReminderCopy(config, QString::fromUtf8(c.interfaceLanguage));
        EXPECT_EQ(copy.subject, QString::fromUtf8(c.subject)) << c.what;
        EXPECT_EQ(copy.noteFor(start), QString::fromUtf8(c.note)) << c.what;
    }
}
