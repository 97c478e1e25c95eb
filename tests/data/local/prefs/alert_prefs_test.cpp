#include "core/alerts/alert_kind.h"
#include "core/notifications/notification_service.h"
#include "data/local/prefs/alert_prefs.h"
#include "data/local/prefs/remember_notified.h"
#include "platform/notifications/fake_notification_facility.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct Desktop {
    std::shared_ptr<FakeNotificationFacility> facility = std::make_shared<FakeNotificationFacility>();
    std::unique_ptr<NotificationService> service;

    // started: whether the notification service initialises at all
    explicit Desktop(bool started)
    {
        facility->failInit = !started;
        service = std::make_unique<NotificationService>(
            facility, [](NotificationReminder) -> QCoro::Task<ReminderNotificationText> { co_return {}; });
        test::run(service->init());
    }
};

struct Counted {
    std::shared_ptr<PreferencesStore> store = PreferencesStore::inMemory();
    AlertPrefs prefs{store};
    int bumps = 0;
    Subscription sub = prefs.revision().changes().listen([this](const int &) { ++bumps; });
};

QStringList ids(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("a%1").arg(i);
    return out;
}

} // namespace

TEST(AlertPrefs, FreshDeviceAnnouncesNothingButEveryKindIsChecked)
{
    AlertPrefs prefs(PreferencesStore::inMemory());
    EXPECT_FALSE(prefs.notificationsEnabled());
    EXPECT_FALSE(prefs.notifyNudgeDismissed());
    EXPECT_TRUE(prefs.notifiedIds().isEmpty());
    for (AlertKind kind : allAlertKinds) {
        EXPECT_TRUE(prefs.kindChecked(kind));
        EXPECT_FALSE(prefs.kindEnabled(kind));
    }
    EXPECT_EQ(prefs.revision().value(), 0);
}

TEST(AlertPrefs, KindSwitchesUseTheCatalogueCodeAndDoNotBumpTheRevision)
{
    Counted c;
    test::run(c.prefs.setKindEnabled(AlertKind::lowStock, false));
    test::run(c.prefs.setKindEnabled(AlertKind::overdueBalance, false));
    EXPECT_EQ(c.store->getBool(QStringLiteral("alerts_notify_kind_low_stock")), false);
    EXPECT_EQ(c.store->getBool(QStringLiteral("alerts_notify_kind_overdue_balance")), false);
    EXPECT_EQ(c.bumps, 0);

    test::run(c.prefs.setNotificationsEnabled(true));
    EXPECT_EQ(c.bumps, 1);
    EXPECT_FALSE(c.prefs.kindChecked(AlertKind::lowStock));
    EXPECT_FALSE(c.prefs.kindEnabled(AlertKind::lowStock));
    EXPECT_TRUE(c.prefs.kindEnabled(AlertKind::urgentRequest));

    test::run(c.prefs.dismissNotifyNudge());
    EXPECT_TRUE(c.prefs.notifyNudgeDismissed());
    EXPECT_EQ(c.bumps, 2);
    EXPECT_EQ(c.prefs.revision().value(), 2);
}

TEST(AlertPrefs, TurningOnFollowsThePermissionAnswer)
{
    const struct {
        bool started;
        std::optional<bool> answer;
        NotifyPermission result;
    } cases[] = {
        {false, true, NotifyPermission::unavailable},
        {true, false, NotifyPermission::blocked},
        {true, true, NotifyPermission::granted},
        {true, std::nullopt, NotifyPermission::granted}, // Windows answers nothing
    };
    for (const auto &c : cases) {
        Desktop desktop(c.started);
        desktop.facility->permissionAnswer = c.answer;
        Counted counted;
        EXPECT_EQ(test::run(counted.prefs.turnOnNotifications(*desktop.service)), c.result);
        EXPECT_EQ(counted.store->getBool(QStringLiteral("alerts_notify_enabled")), c.result == NotifyPermission::granted);
        EXPECT_EQ(counted.bumps, 1);
        EXPECT_EQ(desktop.facility->permissionRequests, c.started ? 1 : 0);
    }
}

TEST(AlertPrefs, RecheckTurnsNotificationsOffOnlyWhenTheGrantIsGone)
{
    {
        // off: nothing asked, nothing written
        Desktop desktop(true);
        Counted c;
        EXPECT_FALSE(test::run(c.prefs.recheckNotifications(*desktop.service)).has_value());
        EXPECT_FALSE(c.store->containsKey(QStringLiteral("alerts_notify_enabled")));
        EXPECT_EQ(c.bumps, 0);
    }
    const struct {
        bool started;
        std::optional<bool> grant;
        NotifyPermission result;
        bool stillOn;
    } cases[] = {
        {true, std::nullopt, NotifyPermission::granted, true},
        {true, true, NotifyPermission::granted, true},
        {true, false, NotifyPermission::blocked, false},
        {false, true, NotifyPermission::unavailable, false},
    };
    for (const auto &k : cases) {
        Desktop desktop(k.started);
        desktop.facility->grantState = k.grant;
        Counted c;
        c.store->setBool(QStringLiteral("alerts_notify_enabled"), true);
        EXPECT_EQ(test::run(c.prefs.recheckNotifications(*desktop.service)), k.result);
        EXPECT_EQ(c.prefs.notificationsEnabled(), k.stillOn);
        EXPECT_EQ(c.bumps, k.stillOn ? 0 : 1);
    }
}

TEST(AlertPrefs, RememberedIdsKeepTheLatestTwoHundred)
{
    Counted c;
    test::run(c.prefs.rememberNotifiedIds({}));
    EXPECT_FALSE(c.store->containsKey(QStringLiteral("alerts_notified_ids")));

    test::run(c.prefs.rememberNotifiedIds(ids(1, 199)));
    // a100 is announced again: it moves to the end, and a1 falls off
    const QStringList fresh{QStringLiteral("x"), QStringLiteral("a100"), QStringLiteral("y")};
    test::run(c.prefs.rememberNotifiedIds(fresh));
    const QStringList stored = c.prefs.notifiedIds();
    ASSERT_EQ(stored.size(), 200);
    EXPECT_EQ(stored.first(), QStringLiteral("a2"));
    EXPECT_EQ(stored.mid(197), fresh);
    EXPECT_EQ(stored.count(QStringLiteral("a100")), 1);
    EXPECT_TRUE(c.prefs.notifiedIdSet().contains(QStringLiteral("a199")));
    EXPECT_FALSE(c.prefs.notifiedIdSet().contains(QStringLiteral("a1")));
    EXPECT_EQ(c.bumps, 0);

    test::run(c.prefs.clearNotified());
    EXPECT_FALSE(c.store->containsKey(QStringLiteral("alerts_notified_ids")));
}

TEST(RememberNotified, MergesInOrder)
{
    EXPECT_EQ(rememberNotified({"a", "b", "c"}, {"b", "d"}), (QStringList{"a", "c", "b", "d"}));
    EXPECT_EQ(rememberNotified({}, {"a"}), QStringList{"a"});
    EXPECT_EQ(rememberNotified(ids(1, 150), ids(151, 400)), ids(201, 400));
}
