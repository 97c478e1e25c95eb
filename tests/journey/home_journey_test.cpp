#include "journey/journey_driver.h"

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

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
