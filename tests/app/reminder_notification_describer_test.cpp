#include "app/reminder_notification_describer.h"

#include "core/errors/app_exception.h"
#include "core/prefs/preferences_store.h"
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

const QDateTime kVisit(QDate(2027, 1, 9), QTime(9, 5)); // local time

QString l10nText(const char *language, const NotificationReminder &r, std::optional<QDateTime> start,
                 std::optional<PlatformTimeStrings> platform = std::nullopt, bool use24 = false)
{
    const auto l10n = lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
    return reminderNotificationText(*l10n, r, use24, platform, start).body.value_or(QStringLiteral("<none>"));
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
         reminder("appointment", " Appointment ", "p-1", QStringLiteral("Bring the X-rays")), "en",
         QStringLiteral("Appointment reminder"),
         QStringLiteral("Jan 9, 2027 09:05 · ") + iso(QStringLiteral("Bring the X-rays")),
         QStringLiteral("/patients/p-1/reminders"), QStringLiteral("Reminders")},
        {"an appointment with its own text, in Persian", reminder("appointment", "کنترل ارتودنسی", "p-1"), "fa",
         QStringLiteral("یادآوری نوبت"), iso(QStringLiteral("کنترل ارتودنسی")) + QStringLiteral("، ۱۹ دی ۱۴۰۵ ۰۹:۰۵"),
         QStringLiteral("/patients/p-1/reminders"), QStringLiteral("یادآوری\u200Cها")},
        {"a recall, its text only", reminder("recall", "Six-month check", ""), "en", QStringLiteral("Recall due"),
         iso(QStringLiteral("Six-month check")), QStringLiteral("/reminders"), QStringLiteral("Reminders")},
        {"a recall in Persian", reminder("recall", "چکاپ", "", QStringLiteral("Dr. Karimi")), "fa",
         QStringLiteral("موعد مراجعه"),
         iso(QStringLiteral("چکاپ")) + QStringLiteral("، ") + iso(QStringLiteral("Dr. Karimi")),
         QStringLiteral("/reminders"), QStringLiteral("یادآوری\u200Cها")},
        {"a lab case", reminder("labCase", "", "p-2", QStringLiteral("Crown")), "en", QStringLiteral("Lab case due"),
         iso(QStringLiteral("Crown")), QStringLiteral("/patients/p-2/reminders"), QStringLiteral("Reminders")},
        {"a lab case in Persian", reminder("labCase", "", "p-2", QStringLiteral("Crown")), "fa",
         QStringLiteral("موعد کار لابراتوار"), iso(QStringLiteral("Crown")), QStringLiteral("/patients/p-2/reminders"),
         QStringLiteral("یادآوری\u200Cها")},
        {"a custom reminder; nothing to say leaves no body", reminder("custom", " ", "  "), "en",
         QStringLiteral("Reminder"), std::nullopt, QStringLiteral("/reminders"), QStringLiteral("Reminders")},
        {"a custom reminder in Persian", reminder("custom", "", ""), "fa", QStringLiteral("یادآوری"), std::nullopt,
         QStringLiteral("/reminders"), QStringLiteral("یادآوری\u200Cها")},
        {"the patient id is trimmed and encoded as one component", reminder("recall", "", " p 1/x? "), "en",
         QStringLiteral("Recall due"), std::nullopt, QStringLiteral("/patients/p%201%2Fx%3F/reminders"),
         QStringLiteral("Reminders")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto l10n = lookupAppLocalizations(QLocale(QString::fromLatin1(c.language)));
        const ReminderNotificationText text = reminderNotificationText(*l10n, c.reminder, true, std::nullopt, kVisit);
        EXPECT_EQ(text.title, c.title);
        EXPECT_EQ(text.body, c.body);
        EXPECT_EQ(text.route, std::optional<QString>(c.route));
        EXPECT_EQ(text.channelName, std::optional<QString>(c.channel));
    }
}

TEST(ReminderNotificationDescriber, TheVisitsWhenUsesThePlatformsStringsElseTheClock)
{
    const auto appointment = reminder("appointment", "Appointment", "p-1");
    EXPECT_EQ(l10nText("en", appointment, std::nullopt), QStringLiteral("<none>")); // no note, no visit: no body
    EXPECT_EQ(l10nText("fa", appointment, kVisit), QStringLiteral("۱۹ دی ۱۴۰۵ ۰۹:۰۵"));
    const PlatformTimeStrings platform = [](const QTime &t, bool use24) {
        return use24 ? t.toString(QStringLiteral("H.mm")) : t.toString(QStringLiteral("h.mm 'am'"));
    };
    EXPECT_EQ(l10nText("en", appointment, kVisit, platform, true), QStringLiteral("Jan 9, 2027 9.05"));
    EXPECT_EQ(l10nText("en", appointment, kVisit, platform, false), QStringLiteral("Jan 9, 2027 9.05 am"));
    EXPECT_EQ(l10nText("en", reminder("recall", "Check", ""), kVisit),
              iso(QStringLiteral("Check"))); // visits are for appointments
    EXPECT_EQ(reminderClock(QTime(9, 5), true), QStringLiteral("۰۹:۰۵"));
    EXPECT_EQ(reminderClock(QTime(21, 40), false), QStringLiteral("21:40"));
}

TEST(ReminderNotificationDescriber, ReadsTheVisitWhenArmedAndLetsEachLookupFailAlone)
{
    auto prefs = PreferencesStore::inMemory();
    QDateTime visit = kVisit;
    int asked = 0;
    ReminderDescriberLookups lookups;
    lookups.preferences = [prefs] { return prefs; };
    lookups.visitStart = [&](NotificationReminder) -> QCoro::Task<std::optional<QDateTime>> {
        ++asked;
        co_return std::optional<QDateTime>(visit);
    };
    const auto describer = reminderNotificationDescriber([] { return true; }, lookups);
    const auto r = reminder("appointment", "Cleaning", "p-1", QStringLiteral("Fasting"));

    EXPECT_EQ(test::run(describer(r)).body,
              iso(QStringLiteral("Cleaning")) + QStringLiteral(" · Jan 9, 2027 09:05 · ")
                  + iso(QStringLiteral("Fasting")));
    visit = QDateTime(QDate(2027, 1, 11), QTime(16, 30)); // the visit was moved
    EXPECT_EQ(test::run(describer(r)).body,
              iso(QStringLiteral("Cleaning")) + QStringLiteral(" · Jan 11, 2027 16:30 · ")
                  + iso(QStringLiteral("Fasting")));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(test::run(describer(reminder("recall", "", ""))).title, QStringLiteral("Recall due"));
    EXPECT_EQ(asked, 2); // only appointments look their visit up

    // the language: "app_locale", else the clinic's default, else English
    prefs->setString(QStringLiteral("clinic_default_locale"), QStringLiteral("fa"));
    EXPECT_EQ(test::run(describer(r)).title, QStringLiteral("یادآوری نوبت"));
    prefs->setString(QStringLiteral("app_locale"), QStringLiteral("de"));
    EXPECT_EQ(test::run(describer(r)).title, QStringLiteral("Appointment reminder"));
    ReminderDescriberLookups unset;
    unset.preferences = [] { return std::shared_ptr<PreferencesStore>(); };
    EXPECT_EQ(test::run(reminderNotificationDescriber({}, unset)(r)).title, QStringLiteral("Appointment reminder"));

    ReminderDescriberLookups failing;
    failing.preferences = [prefs] { return prefs; };
    failing.visitStart = [](NotificationReminder) -> QCoro::Task<std::optional<QDateTime>> {
        throw StateError(QStringLiteral("no appointment"));
        co_return std::nullopt;
    };
    failing.platformStrings = [](const QString &) -> std::optional<PlatformTimeStrings> {
        throw StateError(QStringLiteral("no platform strings"));
    };
    const auto degraded =
        reminderNotificationDescriber([]() -> bool { throw StateError(QStringLiteral("no setting")); }, failing);
    const ReminderNotificationText text = test::run(degraded(r));
    EXPECT_EQ(text.title, QStringLiteral("Appointment reminder"));
    EXPECT_EQ(text.body, iso(QStringLiteral("Cleaning")) + QStringLiteral(" · ") + iso(QStringLiteral("Fasting")));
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
