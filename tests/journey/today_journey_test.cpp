#include "journey/journey_driver.h"
#include "journey/journey_steps.h"
#include "journey/standin_rows.h"
#include "support/test_env.h"
#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QFileInfo>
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
using orvik::test::rowWithId;
using orvik::test::utc;

bool openToday(Journey &journey)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        journey.click(QStringLiteral("railItem:/today"));
        if (journey.waitForLocation(QStringLiteral("/today"), 8000))
            return true;
    }
    return false;
}

} // namespace

TEST(TodayJourney, TheReceptionistMarksAVisitArrivedAndAnotherDeviceSeesItWaiting)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("reception"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"), 30000)) << journey.location().toStdString();

    // another device books a visit for an hour from now
    const QString owner = QStringLiteral("owner");
    auto elsewhere = journey.client(Journey::demoEmail(owner), journey.password(owner));
    const QString clinic = orvik::test::clinicOf(*elsewhere);
    ASSERT_FALSE(clinic.isEmpty());
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = orvik::test::laterToday(now, 3600);
    const QString stamp = utc(now);
    const QString patientId = newId();
    const QString visitId = newId();
    put(*elsewhere, QStringLiteral("patients"),
        QJsonObject{{QStringLiteral("id"), patientId}, {QStringLiteral("first_name"), QStringLiteral("Ruvo")},
                    {QStringLiteral("last_name"), QStringLiteral("Karimi")},
                    {QStringLiteral("status"), QStringLiteral("active")}, {QStringLiteral("clinic_id"), clinic},
                    {QStringLiteral("created_at"), stamp}, {QStringLiteral("updated_at"), stamp},
                    {QStringLiteral("deleted"), false}});
    put(*elsewhere, QStringLiteral("appointments"),
        QJsonObject{{QStringLiteral("id"), visitId}, {QStringLiteral("patient_id"), patientId},
                    {QStringLiteral("start_time"), utc(start)}, {QStringLiteral("end_time"), utc(start.addSecs(1800))},
                    {QStringLiteral("operatory_id"), QStringLiteral("Op 1")},
                    {QStringLiteral("status"), QStringLiteral("Scheduled")},
                    {QStringLiteral("visit_status"), QStringLiteral("scheduled")},
                    {QStringLiteral("confirmation_status"), QStringLiteral("unconfirmed")},
                    {QStringLiteral("clinic_id"), clinic}, {QStringLiteral("created_at"), stamp},
                    {QStringLiteral("updated_at"), stamp}, {QStringLiteral("deleted"), false}});

    // the rail's "Today" opens the page, where the pulled visit shows
    ASSERT_TRUE(openToday(journey)) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("Scheduled"), 90000)) << journey.appLog().toStdString();
    journey.screenshot(QStringLiteral("today_reception"));

    // its chip opens the status menu; the keyboard picks "Arrived"
    bool arrived = false;
    for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
        ASSERT_TRUE(journey.click(QStringLiteral("Scheduled")));
        journey.press(QStringLiteral("Down"));
        journey.press(QStringLiteral("Down"));
        journey.press(QStringLiteral("Down"));
        if (attempt == 0)
            journey.screenshot(QStringLiteral("today_status_menu"));
        journey.press(QStringLiteral("Return"));
        arrived = journey.waitFor(QStringLiteral("Arrived"), 8000);
        if (!arrived)
            journey.press(QStringLiteral("Escape"));
    }
    ASSERT_TRUE(arrived);
    journey.screenshot(QStringLiteral("today_arrived"));

    // the change reaches the stand-in with an arrival time
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            const QJsonObject row = rowWithId(journey, QStringLiteral("appointments"), visitId);
            return row.value(QStringLiteral("visit_status")).toString() == QLatin1String("arrived")
                && !row.value(QStringLiteral("arrived_at")).toString().isEmpty();
        },
        90000))
        << QJsonDocument(rowWithId(journey, QStringLiteral("appointments"), visitId)).toJson().toStdString();

    // "Day sheet" writes a PDF and opens it
    ASSERT_TRUE(journey.click(QStringLiteral("today:daySheet")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return journey.appLogFile().contains(QStringLiteral("day-sheet-")); }, 30000))
        << journey.appLogFile().right(3000).toStdString();

    // the owner's own machine shows the patient waiting
    JourneyOptions ownerOptions = JourneyOptions::shell();
    ownerOptions.standinOf = &journey;
    ownerOptions.machineId = "7c1e4b9a2d5f4a8e9b3c6d0e1f2a3b4c"; // another machine than the receptionist's
    Journey second(ownerOptions);
    ASSERT_TRUE(second.started()) << second.failure().toStdString();
    ASSERT_TRUE(second.signIn(owner)) << second.location().toStdString();
    ASSERT_TRUE(second.waitForLocation(QStringLiteral("/home"), 30000)) << second.location().toStdString();
    ASSERT_TRUE(openToday(second)) << second.location().toStdString();
    ASSERT_TRUE(second.waitFor(QStringLiteral("Arrived"), 90000)) << second.appLog().toStdString();
    EXPECT_TRUE(second.waitFor(QStringLiteral("Waiting 1"), 10000));
    second.screenshot(QStringLiteral("today_second_device"));
}
