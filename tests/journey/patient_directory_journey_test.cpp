// In the real window: the owner opens the patient directory from the rail, searches it, and reaches the CSV
// import and back.
#include "journey/journey_driver.h"

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

TEST(PatientDirectoryJourney, TheOwnerSearchesTheDirectoryAndOpensTheImport)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();

    // the rail as a user uses it: again when the first click came before the window took input
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_TRUE(journey.click(QStringLiteral("railItem:/patients")));
        opened = journey.waitForLocation(QStringLiteral("/patients"), 5000);
    }
    journey.screenshot(QStringLiteral("patient_directory_opening"));
    ASSERT_TRUE(opened) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("patients:search")));
    EXPECT_FALSE(journey.find(QStringLiteral("shellPlaceholder")).visible);
    EXPECT_FALSE(journey.find(QStringLiteral("patients:clearSearch")).visible);
    journey.screenshot(QStringLiteral("patient_directory"));

    // typed text brings the clear button; clearing empties the field
    ASSERT_TRUE(journey.fill(QStringLiteral("patientSearchField"), QStringLiteral("Zzqx Nobody")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("patients:clearSearch")));
    journey.screenshot(QStringLiteral("patient_directory_no_match"));
    ASSERT_TRUE(journey.click(QStringLiteral("patients:clearSearch")));
    EXPECT_TRUE(journey.waitUntilGone(QStringLiteral("patients:clearSearch")));
    EXPECT_TRUE(journey.find(QStringLiteral("patientSearchField")).text.isEmpty());

    // the owner may import: the import opens above the directory and its back arrow returns
    ASSERT_TRUE(journey.click(QStringLiteral("patients:import")));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/patients/import"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("import:chooser")));
    journey.screenshot(QStringLiteral("patient_import_chooser"));
    ASSERT_TRUE(journey.click(QStringLiteral("import:back")));
    EXPECT_TRUE(journey.waitForLocation(QStringLiteral("/patients"))) << journey.location().toStdString();
}
