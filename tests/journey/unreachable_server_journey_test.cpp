// In the real window: the server goes away with nothing waiting to upload, and the application says so — the
// offline banner and chip, the status sheet with the last sync's time, a "Sync now" that fails visibly — then the
// server comes back and the chip reads "Synced · live" again within seconds.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QMap>
#include <QTime>

#include <chrono>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;
using orvik::test::JourneyWidget;

namespace {

const QString kLive = QStringLiteral("Synced \u00B7 live");
const QString kOfflineBanner = QStringLiteral("Offline \u2014 everything you do is saved on this device");

QString pillLabel(Journey &journey)
{
    return journey.find(QStringLiteral("syncPill")).accessibleName;
}

bool waitForPill(Journey &journey, const QString &label, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const JourneyWidget pill = journey.find(QStringLiteral("syncPill"));
        if (pill.visible && pill.accessibleName == label)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// The sheet's figures as label → value, read from the window: each value stands right under its label.
QMap<QString, QString> figures(Journey &journey)
{
    QList<JourneyWidget> values;
    for (const JourneyWidget &v : journey.findAll(QStringLiteral("syncFigureValue")))
        if (v.visible)
            values << v;
    QMap<QString, QString> out;
    for (const JourneyWidget &label : journey.findAll(QStringLiteral("syncFigureLabel"))) {
        if (!label.visible)
            continue;
        const JourneyWidget *under = nullptr;
        for (const JourneyWidget &v : values) {
            const int below = v.rect.top() - label.rect.bottom();
            if (below >= 0 && v.rect.left() < label.rect.right() && label.rect.left() < v.rect.right()
                && (!under || below < under->rect.top() - label.rect.bottom()))
                under = &v;
        }
        if (under)
            out.insert(label.text, under->text);
    }
    return out;
}

// The banner opens the sheet; clicked again when a press fell on the banner while it still moved.
bool openSheetFromBanner(Journey &journey)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!journey.click(QStringLiteral("syncBanner")))
            return false;
        if (journey.waitFor(QStringLiteral("syncStatusSheet"), 3000))
            return true;
    }
    return false;
}

bool closeSheet(Journey &journey)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        journey.press(QStringLiteral("Escape"));
        if (journey.waitUntilGone(QStringLiteral("syncStatusSheet"), 3000))
            return true;
    }
    return false;
}

} // namespace

TEST(UnreachableServerJourney, TheLostServerIsSaidAndTheReturnIsLiveWithinSeconds)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();

    // synced, live, nothing waiting
    ASSERT_TRUE(waitForPill(journey, kLive, 60000)) << pillLabel(journey).toStdString();
    journey.screenshot(QStringLiteral("unreachable_1_live"));

    // the server goes away: within the feed's reconnect time the banner and the chip say so
    ASSERT_TRUE(journey.stopStandin());
    QElapsedTimer lost;
    lost.start();
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            const JourneyWidget banner = journey.find(QStringLiteral("syncBanner"));
            return banner.visible && banner.accessibleName == kOfflineBanner;
        },
        30000))
        << "banner: " << journey.find(QStringLiteral("syncBanner")).accessibleName.toStdString()
        << "; chip: " << pillLabel(journey).toStdString();
    const qint64 saidAfterMs = lost.elapsed();
    EXPECT_EQ(pillLabel(journey), QStringLiteral("Offline")); // the chip under the banner keeps the truth
    // the banner's place has opened (it slides over 200 ms)
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] {
            return journey.find(QStringLiteral("syncBannerSlot")).rect.height()
                >= journey.find(QStringLiteral("syncBanner")).rect.height();
        },
        2000));
    journey.screenshot(QStringLiteral("unreachable_2_offline_banner"));

    // the sheet: offline, why, and the time of the last good sync
    ASSERT_TRUE(openSheetFromBanner(journey));
    EXPECT_EQ(journey.find(QStringLiteral("syncHeadline")).text, QStringLiteral("Offline"));
    EXPECT_EQ(journey.find(QStringLiteral("syncExplanation")).text,
              QStringLiteral("No connection. Everything you do is saved on this device and uploads when you are back "
                             "online."));
    QMap<QString, QString> shown = figures(journey);
    EXPECT_TRUE(shown.value(QStringLiteral("Last synced")).startsWith(QStringLiteral("Synced ")))
        << shown.value(QStringLiteral("Last synced")).toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("Waiting to upload")), QStringLiteral("Nothing"));
    journey.screenshot(QStringLiteral("unreachable_3_sheet"));

    // "Sync now" fails visibly: the failed cycle's time and error in the sheet, the failure in the error hook
    const QTime pressed = QTime::currentTime();
    ASSERT_TRUE(journey.click(QStringLiteral("syncNowButton")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            const JourneyWidget button = journey.find(QStringLiteral("syncNowButton"));
            return button.enabled && journey.appLogFile().contains(QStringLiteral("Sync now failed"));
        },
        30000))
        << journey.appLogFile().right(2000).toStdString();
    shown = figures(journey);
    const QString lastError = shown.value(QStringLiteral("Last error"));
    // the time of day of the failure, the minute the button was pressed or the next
    const QLocale english(QStringLiteral("en"));
    const QString minute = english.toString(pressed, QLocale::ShortFormat);
    const QString next = english.toString(pressed.addSecs(60), QLocale::ShortFormat);
    EXPECT_TRUE(lastError.startsWith(minute) || lastError.startsWith(next))
        << lastError.toStdString() << " (pressed at " << minute.toStdString() << ")";
    EXPECT_EQ(journey.find(QStringLiteral("syncHeadline")).text, QStringLiteral("Offline"));
    journey.screenshot(QStringLiteral("unreachable_4_sync_now_failed"));
    ASSERT_TRUE(closeSheet(journey));

    // the server comes back: "Synced · live" within 10 s, the banner gone
    ASSERT_TRUE(journey.startStandin()) << journey.failure().toStdString();
    QElapsedTimer back;
    back.start();
    EXPECT_TRUE(waitForPill(journey, kLive, 10000)) << pillLabel(journey).toStdString();
    const qint64 liveAfterMs = back.elapsed();
    EXPECT_TRUE(journey.waitUntilGone(QStringLiteral("syncBanner"), 2000)) << "the banner's place closes over 200 ms";
    journey.screenshot(QStringLiteral("unreachable_5_back_live"));
    std::cout << "offline said after " << saidAfterMs << " ms; live again after " << liveAfterMs << " ms\n";
}
