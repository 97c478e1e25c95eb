// In the real window: a location outside the shell without a screen, chosen in the command palette, has a way
// back, and nothing on it signs out without asking.
#include "journey/journey_driver.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

// Types the query and waits out the palette's search pause, so that Return chooses what the text found.
bool choose(Journey &journey, const QString &query)
{
    if (!journey.fill(QStringLiteral("paletteQuery"), query))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    journey.press(QStringLiteral("Return"));
    return true;
}

} // namespace

TEST(PlaceholderJourney, TheWorklistFromThePaletteLeadsBackAndAsksBeforeSigningOut)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("reception"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("homeDesktop"), 30000));

    // Ctrl+K, then "Worklist" (the triage list, outside the shell, no screen yet)
    ASSERT_TRUE(journey.openPalette());
    ASSERT_TRUE(choose(journey, QStringLiteral("Worklist")));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/triage"))) << journey.location().toStdString();
    EXPECT_EQ(journey.stack(), (QStringList{QStringLiteral("/home"), QStringLiteral("/triage")}));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("placeholderBack")));
    EXPECT_EQ(journey.find(QStringLiteral("detailTitle")).text, QStringLiteral("Worklist"));
    journey.screenshot(QStringLiteral("worklist_placeholder"));

    // its log-out asks first; cancelled, the user stays signed in where they were
    ASSERT_TRUE(journey.click(QStringLiteral("placeholderLogOut")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("signOutDialog")));
    journey.screenshot(QStringLiteral("worklist_sign_out_question"));
    ASSERT_TRUE(journey.click(QStringLiteral("signOutCancel")));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("signOutDialog")));
    EXPECT_EQ(journey.location(), QStringLiteral("/triage"));

    // Ctrl+K opens the palette there too; Escape closes it and leaves the page where it was
    ASSERT_TRUE(journey.openPalette());
    journey.press(QStringLiteral("Escape"));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("paletteQuery")));
    EXPECT_EQ(journey.location(), QStringLiteral("/triage"));

    // Escape returns to where the palette was opened
    journey.press(QStringLiteral("Escape"));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    EXPECT_EQ(journey.stack(), QStringList{QStringLiteral("/home")});

    // and so do the back arrow and Alt+Left
    for (const QString &way : {QStringLiteral("arrow"), QStringLiteral("alt+Left")}) {
        SCOPED_TRACE(way.toStdString());
        ASSERT_TRUE(journey.waitFor(QStringLiteral("homeDesktop"), 30000));
        ASSERT_TRUE(journey.openPalette());
        ASSERT_TRUE(choose(journey, QStringLiteral("Worklist")));
        ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/triage")));
        ASSERT_TRUE(journey.waitFor(QStringLiteral("placeholderBack")));
        if (way == QStringLiteral("arrow"))
            ASSERT_TRUE(journey.click(QStringLiteral("placeholderBack")));
        else
            journey.press(way);
        ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    }
}
