// In the real window: the demo owner, whose clinic has no settings yet, answers the setup wizard with the keyboard
// and the mouse, lands on home with the setup checklist, and the answers are the clinic's settings on the server.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

TEST(SetupWizardJourney, TheDemoOwnerAnswersTheFiveStepsAndReachesHomeWithTheChecklist)
{
    Journey journey; // no settings row: the owner is sent to the wizard
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/onboarding/setup"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("setupStep0")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("setup_clinicNameField")));
    journey.screenshot(QStringLiteral("setup_wizard_first_step"));

    // the clinic's name, phone and address by the keyboard; Enter in a one-line field goes on
    ASSERT_TRUE(journey.fill(QStringLiteral("setup_clinicNameField"), QStringLiteral("Lotus Dental")));
    ASSERT_TRUE(journey.fill(QStringLiteral("setup_clinicPhoneField"), QStringLiteral("021 5550 1234")));
    ASSERT_TRUE(journey.click(QStringLiteral("setup_clinicAddressField")));
    journey.type(QStringLiteral("Tehran"));
    ASSERT_TRUE(journey.click(QStringLiteral("setup_clinicNameField")));
    journey.press(QStringLiteral("Return"));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("setupStep1")));

    // three chairs, then the hours and the clinical choices as they stand, by the mouse
    ASSERT_TRUE(journey.click(QStringLiteral("setupChairs:3")));
    ASSERT_TRUE(journey.click(QStringLiteral("setupNext")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("setupStep2")));
    ASSERT_TRUE(journey.click(QStringLiteral("setupNext")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("setupStep3")));
    ASSERT_TRUE(journey.click(QStringLiteral("setupNext")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("setupStep4")));
    ASSERT_TRUE(journey.click(QStringLiteral("setupMove:app")));

    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("setupChecklist")));
    // the home lays its columns out after its first read; the card is shown once they stand
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] { return journey.find(QStringLiteral("setupChecklist:title")).visible; }, 10000));
    journey.screenshot(QStringLiteral("setup_wizard_home"));

    // the stand-in holds the clinic's first settings, once the device has sent them
    QJsonObject row;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            row = journey.clinicSettingsRow();
            return row.value(QStringLiteral("onboarding_json")).toString().contains(QStringLiteral("\"wizard\":true"));
        },
        30000))
        << QJsonDocument(row).toJson().toStdString();
    EXPECT_EQ(row.value(QStringLiteral("clinic_name")).toString(), QStringLiteral("Lotus Dental"));
    EXPECT_EQ(row.value(QStringLiteral("clinic_phone")).toString(), QStringLiteral("021 5550 1234"));
    EXPECT_EQ(row.value(QStringLiteral("clinic_address")).toString(), QStringLiteral("Tehran"));
    EXPECT_EQ(row.value(QStringLiteral("operatories_csv")).toString().split(QLatin1Char(',')).size(), 3);
    EXPECT_EQ(row.value(QStringLiteral("default_locale")).toString(), QStringLiteral("en"));
}
