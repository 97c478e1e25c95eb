// In the real window, in Persian, as the receptionist on a narrow window: the tab bar's Book opens the form; a
// patient is chosen in the sheet, the day in the Jalali dialog, a weekly series of four is booked and the form
// leaves with its notice; the stand-in then holds the four visits.
#include "journey/journey_driver.h"

#include "support/test_env.h"
#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QThread>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

// Clicks until the widget shows (a click that landed while the page settled is repeated).
bool clickUntil(Journey &journey, const QString &target, const QString &shown)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (journey.click(target) && journey.waitFor(shown, 4000))
            return true;
    }
    return false;
}

} // namespace

TEST(AppointmentFormJourney, TheReceptionistBooksAWeeklySeriesInPersian)
{
    JourneyOptions options = JourneyOptions::shell();
    options.language = QStringLiteral("fa");
    options.screen = QSize(420, 860);
    Journey journey(options);
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();

    // a patient of the clinic, written as another device would
    const QString reception = QStringLiteral("reception");
    auto desk = journey.client(Journey::demoEmail(reception), journey.password(reception));
    const QJsonArray members = orvik::test::run(desk->from(QStringLiteral("clinic_members")).select().get());
    ASSERT_FALSE(members.isEmpty());
    const QString clinic = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QString patientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    orvik::test::run(desk->from(QStringLiteral("patients"))
                         .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), patientId},
                                                           {QStringLiteral("first_name"), QStringLiteral("Ruvo")},
                                                           {QStringLiteral("last_name"), QStringLiteral("Karimi")},
                                                           {QStringLiteral("status"), QStringLiteral("active")},
                                                           {QStringLiteral("clinic_id"), clinic},
                                                           {QStringLiteral("created_at"), stamp},
                                                           {QStringLiteral("updated_at"), stamp},
                                                           {QStringLiteral("deleted"), false}})
                                     .toJson(QJsonDocument::Compact)));

    ASSERT_TRUE(journey.signIn(reception)) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("bookTab"), 20000));
    ASSERT_TRUE(clickUntil(journey, QStringLiteral("bookTab"), QStringLiteral("form:page")))
        << journey.location().toStdString();
    EXPECT_EQ(journey.location(), QStringLiteral("/schedule/new"));
    EXPECT_TRUE(journey.find(QStringLiteral("form:page")).rightToLeft);
    journey.screenshot(QStringLiteral("appointment_form_opened_fa"));

    // the patient from the sheet, found by name; the pulled patient may take a moment
    bool chosen = false;
    for (int attempt = 0; attempt < 5 && !chosen; ++attempt) {
        ASSERT_TRUE(clickUntil(journey, QStringLiteral("form:patientBox"), QStringLiteral("picker:searchField")));
        ASSERT_TRUE(journey.fill(QStringLiteral("picker:searchField"), QStringLiteral("Ruvo")));
        journey.screenshot(QStringLiteral("appointment_form_sheet_fa"));
        journey.press(QStringLiteral("Return"));
        if (journey.waitUntilGone(QStringLiteral("picker:sheet"), 3000))
            chosen = journey.find(QStringLiteral("form:patientName")).text == QStringLiteral("Ruvo Karimi");
        else
            journey.press(QStringLiteral("Escape"));
    }
    ASSERT_TRUE(chosen) << journey.find(QStringLiteral("form:patientName")).text.toStdString();

    // the day a week after the proposed one, picked in the Jalali calendar with the keyboard
    const QString proposed = journey.find(QStringLiteral("form:date")).text;
    ASSERT_TRUE(clickUntil(journey, QStringLiteral("form:date"), QStringLiteral("booking:jalaliDialog")));
    journey.screenshot(QStringLiteral("appointment_form_jalali_fa"));
    journey.press(QStringLiteral("Down"));
    journey.press(QStringLiteral("Return"));
    ASSERT_TRUE(journey.click(QStringLiteral("booking:confirm")));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("booking:jalaliDialog")));
    EXPECT_NE(journey.find(QStringLiteral("form:date")).text, proposed);

    // weekly, four visits (the count the form starts with)
    ASSERT_TRUE(journey.click(QStringLiteral("form:repeat")));
    journey.press(QStringLiteral("Down"));
    journey.press(QStringLiteral("Down"));
    journey.press(QStringLiteral("Return"));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("form:preview"), 4000));
    EXPECT_TRUE(journey.find(QStringLiteral("form:preview")).text.startsWith(QStringLiteral("۴ ویزیت تا ")))
        << journey.find(QStringLiteral("form:preview")).text.toStdString();
    // focus off the drop-down, which would otherwise take the wheel when it slides under the pointer;
    // then down to the save button, the wheel over the patient field
    journey.press(QStringLiteral("Tab"));
    journey.scroll(QStringLiteral("form:patientBox"), 25);
    journey.screenshot(QStringLiteral("appointment_form_series_fa"));
    ASSERT_TRUE(journey.click(QStringLiteral("form:save")));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("form:page"), 15000)) << journey.appLog().toStdString();
    journey.screenshot(QStringLiteral("appointment_form_booked_fa"));

    // the four visits reach the stand-in
    int visits = 0;
    for (int attempt = 0; attempt < 40 && visits < 4; ++attempt) {
        visits = 0;
        for (const QJsonValue &v : journey.serverRows(QStringLiteral("appointments")))
            if (v.toObject().value(QStringLiteral("patient_id")).toString() == patientId
                && !v.toObject().value(QStringLiteral("series_id")).toString().isEmpty())
                ++visits;
        if (visits < 4)
            QThread::msleep(500);
    }
    EXPECT_EQ(visits, 4);
}
