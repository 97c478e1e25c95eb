// In the real window, two devices against the stand-in: the first device checks a patient in on the flow board,
// seats them and completes the visit by taps on its card; the stand-in holds the completed visit and the plan's
// started items, and a second device's board shows it and checks the patient out. The lab account's palette
// leads to no flow board.
#include "journey/journey_driver.h"
#include "journey/journey_steps.h"
#include "journey/standin_rows.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

using orvik::test::newId;
using orvik::test::put;
using orvik::test::goThroughPalette;
using orvik::test::rowWithId;
using orvik::test::utc;

// Taps the card until its status pill reads the next status (a tap inside the card's cool-down does nothing).
bool stepTo(Journey &journey, const QString &card, const QString &label)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!journey.click(card))
            continue;
        if (journey.waitFor(label, 4000))
            return true;
    }
    return false;
}

} // namespace

TEST(FlowBoardJourney, OneDeviceStepsAVisitThroughAndAnotherChecksThePatientOut)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    // the dentist at the front desk: completing starts the plan's items only for a member with the chart right
    ASSERT_TRUE(journey.signIn(QStringLiteral("dentist"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"), 30000)) << journey.location().toStdString();

    const QString owner = QStringLiteral("owner");
    auto elsewhere = journey.client(Journey::demoEmail(owner), journey.password(owner));
    const QString clinic = orvik::test::clinicOf(*elsewhere);
    ASSERT_FALSE(clinic.isEmpty());
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = orvik::test::laterToday(now, 1800);
    const QString stamp = utc(now);
    const QString patientId = newId();
    const QString planId = newId();
    const QString itemId = newId();
    const QString visitId = newId();
    const auto row = [&](QJsonObject r) {
        r.insert(QStringLiteral("clinic_id"), clinic);
        r.insert(QStringLiteral("created_at"), stamp);
        r.insert(QStringLiteral("updated_at"), stamp);
        r.insert(QStringLiteral("deleted"), false);
        return r;
    };
    put(*elsewhere, QStringLiteral("patients"),
        row({{QStringLiteral("id"), patientId}, {QStringLiteral("first_name"), QStringLiteral("Lirien")},
             {QStringLiteral("last_name"), QStringLiteral("Dastrel")}, {QStringLiteral("status"), QStringLiteral("active")}}));
    put(*elsewhere, QStringLiteral("treatment_plans"),
        row({{QStringLiteral("id"), planId}, {QStringLiteral("patient_id"), patientId},
             {QStringLiteral("plan_date"), stamp}, {QStringLiteral("status"), QStringLiteral("Accepted")},
             {QStringLiteral("total_estimate"), 800}}));
    put(*elsewhere, QStringLiteral("treatment_plan_items"),
        row({{QStringLiteral("id"), itemId}, {QStringLiteral("plan_id"), planId}, {QStringLiteral("tooth_number"), 26},
             {QStringLiteral("procedure_code"), QStringLiteral("D3330")},
             {QStringLiteral("description"), QStringLiteral("Root canal")}, {QStringLiteral("fee"), 800},
             {QStringLiteral("status"), QStringLiteral("Planned")}, {QStringLiteral("sequence_order"), 1},
             {QStringLiteral("acceptance"), QStringLiteral("Accepted")}, {QStringLiteral("visit_number"), 1}}));
    put(*elsewhere, QStringLiteral("appointments"),
        row({{QStringLiteral("id"), visitId}, {QStringLiteral("patient_id"), patientId},
             {QStringLiteral("start_time"), utc(start)}, {QStringLiteral("end_time"), utc(start.addSecs(1800))},
             {QStringLiteral("operatory_id"), QStringLiteral("Op 1")}, {QStringLiteral("status"), QStringLiteral("Scheduled")},
             {QStringLiteral("visit_status"), QStringLiteral("scheduled")},
             {QStringLiteral("confirmation_status"), QStringLiteral("sent")}, {QStringLiteral("plan_id"), planId},
             {QStringLiteral("visit_number"), 1}}));

    ASSERT_TRUE(goThroughPalette(journey, QStringLiteral("Flow board"), QStringLiteral("/board")))
        << journey.location().toStdString();
    const QString card = QStringLiteral("board:card:") + visitId;
    ASSERT_TRUE(journey.waitFor(card, 90000)) << journey.appLog().toStdString();
    journey.screenshot(QStringLiteral("flow_board_first_device"));

    // check in by keyboard: Tab onto the card, Return
    bool arrived = false;
    for (int attempt = 0; attempt < 6 && !arrived; ++attempt) {
        journey.press(QStringLiteral("Tab"));
        if (journey.find(card).focused) {
            journey.press(QStringLiteral("Return"));
            arrived = journey.waitFor(QStringLiteral("Arrived"), 4000);
        }
    }
    if (!arrived)
        arrived = stepTo(journey, card, QStringLiteral("Arrived"));
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(journey.waitFor(QStringLiteral("appNoticeAction"), 4000)); // the step notice offers its Undo
    journey.screenshot(QStringLiteral("flow_board_checked_in"));
    ASSERT_TRUE(stepTo(journey, card, QStringLiteral("In chair")));
    ASSERT_TRUE(stepTo(journey, card, QStringLiteral("Completed")));

    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return rowWithId(journey, QStringLiteral("appointments"), visitId).value(QStringLiteral("visit_status")).toString()
                       == QLatin1String("completed")
                && rowWithId(journey, QStringLiteral("treatment_plan_items"), itemId).value(QStringLiteral("status")).toString()
                       == QLatin1String("In-Progress");
        },
        90000))
        << QJsonDocument(rowWithId(journey, QStringLiteral("appointments"), visitId)).toJson().toStdString()
        << QJsonDocument(rowWithId(journey, QStringLiteral("treatment_plan_items"), itemId)).toJson().toStdString();

    // the owner's own machine: its board shows the visit completed and checks the patient out
    JourneyOptions ownerOptions = JourneyOptions::shell();
    ownerOptions.standinOf = &journey;
    ownerOptions.machineId = "5d2a9c7e1b3f4d6a8c0e2f4a6b8d0c1e";
    Journey second(ownerOptions);
    ASSERT_TRUE(second.started()) << second.failure().toStdString();
    ASSERT_TRUE(second.signIn(owner)) << second.location().toStdString();
    ASSERT_TRUE(second.waitForLocation(QStringLiteral("/home"), 30000)) << second.location().toStdString();
    ASSERT_TRUE(goThroughPalette(second, QStringLiteral("Flow board"), QStringLiteral("/board")));
    ASSERT_TRUE(second.waitFor(card, 90000)) << second.appLog().toStdString();
    ASSERT_TRUE(second.waitFor(QStringLiteral("Completed"), 90000));
    ASSERT_TRUE(stepTo(second, card, QStringLiteral("Checked out")));
    second.screenshot(QStringLiteral("flow_board_second_device"));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return rowWithId(journey, QStringLiteral("appointments"), visitId).value(QStringLiteral("visit_status")).toString()
                == QLatin1String("checked_out");
        },
        90000));
    // the first device's board redraws the card from the pull
    EXPECT_TRUE(journey.waitFor(QStringLiteral("Checked out"), 90000));
}

TEST(FlowBoardJourney, TheLabAccountsPaletteLeadsToNoFlowBoard)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("lab"))) << journey.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil([&] { return !journey.location().isEmpty() && journey.location() != "/login"; }, 30000));
    EXPECT_FALSE(goThroughPalette(journey, QStringLiteral("Flow board"), QStringLiteral("/board")));
    EXPECT_NE(journey.location(), "/board");
}
