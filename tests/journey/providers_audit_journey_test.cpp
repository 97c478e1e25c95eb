// In the real window, as the owner: the palette leads to the providers page, where a provider is added with a
// colour, made inactive and deleted; the palette's audit log then shows those three writes at its top.
#include "journey/journey_driver.h"
#include "journey/journey_steps.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;
using orvik::test::goThroughPalette;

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

TEST(ProvidersAuditJourney, TheOwnerAddsEditsAndDeletesAProviderAndTheAuditLogShowsIt)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();

    ASSERT_TRUE(goThroughPalette(journey, QStringLiteral("Providers"), QStringLiteral("/providers")))
        << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("providers:add")));
    EXPECT_EQ(journey.find(QStringLiteral("detailTitle")).text, QStringLiteral("Providers"));
    journey.screenshot(QStringLiteral("providers_list"));

    // added with the third colour
    ASSERT_TRUE(clickUntil(journey, QStringLiteral("providers:add"), QStringLiteral("providers:editor")));
    EXPECT_EQ(journey.find(QStringLiteral("providers:heading")).text, QStringLiteral("Add provider"));
    ASSERT_TRUE(journey.fill(QStringLiteral("providerNameField"), QStringLiteral("Ruvo")));
    ASSERT_TRUE(journey.fill(QStringLiteral("providerTitleField"), QStringLiteral("DDS")));
    ASSERT_TRUE(journey.click(QStringLiteral("providers:colour:2")));
    journey.screenshot(QStringLiteral("providers_sheet_new"));
    ASSERT_TRUE(journey.click(QStringLiteral("providers:save")));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("providers:editor")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("Ruvo, DDS")));

    // the log keeps whole seconds and orders entries of one second as it pleases: a second between the writes
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    // edited to inactive
    ASSERT_TRUE(clickUntil(journey, QStringLiteral("Ruvo, DDS"), QStringLiteral("providers:editor")));
    EXPECT_EQ(journey.find(QStringLiteral("providers:heading")).text, QStringLiteral("Edit provider"));
    EXPECT_EQ(journey.find(QStringLiteral("providerNameField")).text, QStringLiteral("Ruvo"));
    ASSERT_TRUE(journey.click(QStringLiteral("providers:active")));
    journey.screenshot(QStringLiteral("providers_sheet_edit"));
    ASSERT_TRUE(journey.click(QStringLiteral("providers:save")));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("providers:editor")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("providers:inactive")));
    EXPECT_EQ(journey.find(QStringLiteral("providers:inactive")).text, QStringLiteral("Inactive"));
    journey.screenshot(QStringLiteral("providers_inactive"));

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    // deleted at once
    ASSERT_TRUE(journey.click(QStringLiteral("Delete \u2068Ruvo, DDS\u2069")));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("Ruvo, DDS")));

    // the audit log, newest first: the deletion and the two saves of the provider
    ASSERT_TRUE(goThroughPalette(journey, QStringLiteral("Audit log"), QStringLiteral("/audit")))
        << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("audit:entry:0")));
    EXPECT_EQ(journey.find(QStringLiteral("detailTitle")).text, QStringLiteral("Audit log"));
    EXPECT_TRUE(journey.find(QStringLiteral("audit:entry:0")).accessibleName.startsWith(QStringLiteral("delete · providers\n")))
        << journey.find(QStringLiteral("audit:entry:0")).accessibleName.toStdString();
    for (const QString &name : {QStringLiteral("audit:entry:1"), QStringLiteral("audit:entry:2")})
        EXPECT_TRUE(journey.find(name).accessibleName.startsWith(QStringLiteral("upsert · providers\n")))
            << journey.find(name).accessibleName.toStdString();
    journey.screenshot(QStringLiteral("audit_log"));
}
