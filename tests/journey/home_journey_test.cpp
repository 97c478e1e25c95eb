#include "journey/journey_driver.h"
#include "journey/standin_rows.h"
#include "support/test_env.h"
#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

using orvik::test::newId;
using orvik::test::put;
using orvik::test::utc;

// Whether a shown widget named `name` lies inside the shown widget named `container`.
bool shownWithin(Journey &journey, const QString &container, const QString &name, const QString &objectName = {})
{
    const auto outer = journey.find(container);
    if (!outer.visible)
        return false;
    for (const auto &w : journey.findAll(name))
        if (w.visible && outer.rect.contains(w.rect.center()) && (objectName.isEmpty() || w.objectName == objectName))
            return true;
    return false;
}

} // namespace

TEST(HomeJourney, TheOwnerLandsOnTheDashboardWithTheClinicsFigures)
{
    {
        Journey journey(JourneyOptions::shell());
        ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
        ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
        ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
        ASSERT_TRUE(journey.waitFor(QStringLiteral("homeDesktop"), 30000)) << journey.appLog().toStdString();
        EXPECT_FALSE(journey.find(QStringLiteral("shellPlaceholder")).visible);
        ASSERT_TRUE(journey.waitFor(QStringLiteral("kpiStrip")));
        EXPECT_TRUE(journey.find(QStringLiteral("kpiStrip")).visible);
        EXPECT_TRUE(journey.find(QStringLiteral("ribbonCard")).visible);
        journey.screenshot(QStringLiteral("home_owner"));

        // the palette keys work right after arrival (pressed again should the window lag behind the keys)
        bool palette = false;
        for (int attempt = 0; attempt < 3 && !palette; ++attempt) {
            journey.press(QStringLiteral("ctrl+k"));
            palette = journey.waitFor(QStringLiteral("paletteQuery"), 4000);
        }
        EXPECT_TRUE(palette);
        journey.press(QStringLiteral("Escape"));
        EXPECT_TRUE(journey.waitUntilGone(QStringLiteral("paletteQuery")));
    }
}

TEST(HomeJourney, TheReceptionistSeesNoFigures)
{
    {
        Journey journey(JourneyOptions::shell());
        ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
        ASSERT_TRUE(journey.signIn(QStringLiteral("reception"))) << journey.location().toStdString();
        ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
        ASSERT_TRUE(journey.waitFor(QStringLiteral("homeDesktop"), 30000)) << journey.appLog().toStdString();
        ASSERT_TRUE(journey.waitFor(QStringLiteral("gaugeCard")));
        EXPECT_FALSE(journey.find(QStringLiteral("kpiStrip")).visible);
        journey.screenshot(QStringLiteral("home_reception"));
    }
}

TEST(HomeJourney, AnotherDevicesBookingsShowOnTheRibbonAndABlockOpensThePatient)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("ribbonCard"), 30000)) << journey.appLog().toStdString();
    journey.screenshot(QStringLiteral("home_before_bookings"));

    // the front desk books two of today's visits from its own device
    const QString reception = QStringLiteral("reception");
    auto desk = journey.client(Journey::demoEmail(reception), journey.password(reception));
    const QJsonArray members = orvik::test::run(desk->from(QStringLiteral("clinic_members")).select().get());
    ASSERT_FALSE(members.isEmpty());
    const QString clinic = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(0, 0));
    struct Booking {
        QString first, last, chair;
        QDateTime start;
        int minutes;
        QString patientId = newId();
    };
    // the ribbon spans the working hours (8:00 to 19:00 by default): the second visit soon when that falls
    // inside them, so it is also up next, else at 10:30
    const QDateTime soon = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(10 * 60);
    const bool soonInHours = soon >= today.addSecs(8 * 3600) && soon.addSecs(30 * 60) <= today.addSecs(19 * 3600);
    const QList<Booking> bookings{
        {QStringLiteral("Ruvo"), QStringLiteral("Karimi"), QStringLiteral("Op 1"), today.addSecs(10 * 3600), 60},
        {QStringLiteral("Nima"), QStringLiteral("Sadeghi"), QStringLiteral("Op 2"),
         soonInHours ? soon : today.addSecs(10 * 3600 + 30 * 60), 30},
    };
    const QString stamp = utc(now);
    for (const Booking &b : bookings) {
        put(*desk, QStringLiteral("patients"),
            QJsonObject{{QStringLiteral("id"), b.patientId}, {QStringLiteral("first_name"), b.first},
                        {QStringLiteral("last_name"), b.last}, {QStringLiteral("status"), QStringLiteral("active")},
                        {QStringLiteral("clinic_id"), clinic}, {QStringLiteral("created_at"), stamp},
                        {QStringLiteral("updated_at"), stamp}, {QStringLiteral("deleted"), false}});
        put(*desk, QStringLiteral("appointments"),
            QJsonObject{{QStringLiteral("id"), newId()}, {QStringLiteral("patient_id"), b.patientId},
                        {QStringLiteral("start_time"), utc(b.start)},
                        {QStringLiteral("end_time"), utc(b.start.addSecs(b.minutes * 60))},
                        {QStringLiteral("operatory_id"), b.chair}, {QStringLiteral("status"), QStringLiteral("Scheduled")},
                        {QStringLiteral("visit_status"), QStringLiteral("scheduled")},
                        {QStringLiteral("confirmation_status"), QStringLiteral("unconfirmed")},
                        {QStringLiteral("clinic_id"), clinic}, {QStringLiteral("created_at"), stamp},
                        {QStringLiteral("updated_at"), stamp}, {QStringLiteral("deleted"), false}});
    }

    // they reach the running home after its pull, with nothing done on the page
    const QString first = QStringLiteral("Ruvo Karimi");
    const QString second = QStringLiteral("Nima Sadeghi");
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return shownWithin(journey, QStringLiteral("ribbonCard"), first, QStringLiteral("ribbonBlock")) &&
                   shownWithin(journey, QStringLiteral("ribbonCard"), second, QStringLiteral("ribbonBlock"));
        },
        90000))
        << journey.screenshot(QStringLiteral("home_bookings_missing")).toStdString() << "\n"
        << QJsonDocument(journey.serverRows(QStringLiteral("appointments"))).toJson().toStdString();
    journey.screenshot(QStringLiteral("home_bookings_from_another_device"));
    if (bookings.last().start > now) {
        EXPECT_TRUE(orvik::test::waitUntil(
            [&] { return shownWithin(journey, QStringLiteral("upNextCard"), second); }, 10000));
        ASSERT_TRUE(journey.scroll(QStringLiteral("homeScroll"), 10));
        journey.screenshot(QStringLiteral("home_bookings_up_next"));
        ASSERT_TRUE(journey.scroll(QStringLiteral("homeScroll"), -10));
    }

    // an occupied block opens its patient; back returns to the home
    const QString patientLocation = QStringLiteral("/patients/") + bookings.first().patientId;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (journey.location() == patientLocation)
                return true;
            journey.clickWithin(QStringLiteral("ribbonCard"), first);
            return journey.waitForLocation(patientLocation, 3000);
        },
        20000))
        << journey.location().toStdString();
    journey.screenshot(QStringLiteral("home_block_opened_patient"));
    journey.press(QStringLiteral("alt+Left"));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    EXPECT_EQ(journey.stack(), QStringList{QStringLiteral("/home")});
    ASSERT_TRUE(journey.waitFor(QStringLiteral("ribbonCard"), 30000));
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] { return shownWithin(journey, QStringLiteral("ribbonCard"), first, QStringLiteral("ribbonBlock")); },
        10000));
    journey.screenshot(QStringLiteral("home_back_from_patient"));
}
