#include "core/locale/locale_cubit.h"
#include "data/alerts/alert_notifier.h"
#include "data/alerts/alert_world.h"
#include "data/remote/log_fixture.h"
#include "domain/alerts/alert_notify.h"
#include "platform/notifications/fake_notification_facility.h"

namespace orvik {
namespace {

using test::run;

const QDateTime kStart = test::local(2025, 3, 5, 10);

Alert alert(const QString &id, AlertKind kind, QDateTime raised, const QString &label = QStringLiteral("Sara Ahmadi"))
{
    Alert a;
    a.id = id;
    a.kind = kind;
    a.dedupeKey = id;
    a.label = label;
    a.raisedAt = raised;
    a.clinicId = QStringLiteral("7");
    return a;
}

AlertView viewOf(QList<Alert> alerts, QSet<QString> read = {})
{
    AlertView v;
    v.alerts = std::move(alerts);
    v.readIds = std::move(read);
    v.unreadCount = static_cast<int>(v.alerts.size() - v.readIds.size());
    v.loaded = true;
    return v;
}

struct NotifierWorld {
    FakeClock clock{kStart.toUTC()};
    std::shared_ptr<FakeNotificationFacility> facility = std::make_shared<FakeNotificationFacility>();
    std::shared_ptr<NotificationService> service = std::make_shared<NotificationService>(
        facility, [](NotificationReminder) -> QCoro::Task<ReminderNotificationText> { co_return {}; });
    std::shared_ptr<PreferencesStore> prefsStore = PreferencesStore::inMemory();
    std::shared_ptr<AlertPrefs> prefs = std::make_shared<AlertPrefs>(prefsStore);
    Observable<AlertView> view{AlertView{}};
    std::shared_ptr<AlertNotifier> notifier;

    explicit NotifierWorld(bool enabled = true)
    {
        run(service->init());
        run(prefs->setNotificationsEnabled(enabled));
        AlertNotifier::Options options;
        options.now = [this] { return clock.now().toLocalTime(); };
        const auto store = prefsStore;
        options.localizations = [store] { return AlertNotifier::currentAlertLocalizations(store.get()); };
        notifier = std::make_shared<AlertNotifier>(service, prefs, view, options);
        notifier->start();
    }
    // Publishes a view and lets the announcement run.
    void publish(AlertView v)
    {
        view.set(std::move(v));
        test::drainEvents();
    }
    QList<FakeNotificationFacility::Entry> toasts() const { return facility->shownLog; }
    QDateTime later(int minutes) const { return kStart.addSecs(minutes * 60); }
};

TEST(AlertNotifier, TheFirstLoadedViewIsAbsorbedAndALaterAlertAnnounced)
{
    NotifierWorld w;
    const Alert old = alert("a", AlertKind::overdueBalance, w.later(1));
    w.publish(viewOf({old}));
    EXPECT_TRUE(w.toasts().isEmpty());
    EXPECT_EQ(w.prefs->notifiedIds(), (QStringList{alertAnnouncementKey(old)}));

    const Alert fresh = alert("b", AlertKind::overdueBalance, w.later(2));
    w.publish(viewOf({fresh, old}));
    ASSERT_EQ(w.toasts().size(), 1);
    const auto toast = w.toasts()[0];
    EXPECT_EQ(toast.id, 41447);
    EXPECT_EQ(toast.title, "Alerts");
    EXPECT_EQ(toast.body, QString("1 new alert"));
    EXPECT_EQ(toast.payload, QString("/alerts"));
    EXPECT_FALSE(toast.body->contains("Sara"));

    // the same raising is not announced twice; a new raising is
    w.publish(viewOf({fresh, old, alert("c", AlertKind::lowStock, w.later(3), "x")}, {"c"}));
    EXPECT_EQ(w.toasts().size(), 1);
    Alert again = fresh;
    again.raisedAt = w.later(40);
    w.publish(viewOf({again, old}));
    EXPECT_EQ(w.toasts().size(), 2);
}

TEST(AlertNotifier, BodiesTitlesAndLanguage)
{
    NotifierWorld w;
    w.publish(viewOf({}));
    w.publish(viewOf({alert("a", AlertKind::urgentRequest, w.later(1)), alert("b", AlertKind::medicalAlertToday, w.later(1))}));
    ASSERT_EQ(w.toasts().size(), 1);
    EXPECT_EQ(w.toasts()[0].body, QString("2 new alerts"));

    Alert low = alert("c", AlertKind::lowStock, w.later(2), " Gloves ");
    low.args.insert("quantity", 2);
    w.publish(viewOf({low}));
    ASSERT_EQ(w.toasts().size(), 2);
    EXPECT_EQ(w.toasts()[1].body, QString(QChar(0x2068)) + "Gloves" + QChar(0x2069) + " is running low");

    w.prefsStore->setString(LocaleCubit::kAppLocale, "fa");
    w.publish(viewOf({alert("d", AlertKind::overdueBalance, w.later(3))}));
    ASSERT_EQ(w.toasts().size(), 3);
    EXPECT_EQ(w.toasts()[2].title, QString::fromUtf8("هشدارها"));
    EXPECT_EQ(w.toasts()[2].body, QString::fromUtf8("۱ هشدار جدید"));

    // no app language and a clinic language other than the two: English
    w.prefsStore->remove(LocaleCubit::kAppLocale);
    w.prefsStore->setString(LocaleCubit::kClinicDefaultLocale, "de");
    EXPECT_EQ(AlertNotifier::currentAlertLocalizations(w.prefsStore.get())->alertsTitle(), "Alerts");
}

TEST(AlertNotifier, SwitchedOffKindsAndNotificationsAreRememberedSilently)
{
    NotifierWorld w(false);
    w.publish(viewOf({}));
    const Alert quiet = alert("a", AlertKind::overdueBalance, w.later(1));
    w.publish(viewOf({quiet}));
    EXPECT_TRUE(w.toasts().isEmpty());
    EXPECT_TRUE(w.prefs->notifiedIds().contains(alertAnnouncementKey(quiet)));

    run(w.prefs->setNotificationsEnabled(true));
    run(w.prefs->setKindEnabled(AlertKind::lowStock, false));
    const Alert low = alert("b", AlertKind::lowStock, w.later(2));
    w.publish(viewOf({low, quiet}));
    EXPECT_TRUE(w.toasts().isEmpty());
    EXPECT_TRUE(w.prefs->notifiedIds().contains(alertAnnouncementKey(low)));
}

TEST(AlertNotifier, AlertsPulledLaterCountFromTwoMinutesBeforeTheStart)
{
    NotifierWorld w;
    w.publish(viewOf({}));
    w.clock.advance(std::chrono::minutes(10));
    w.publish(viewOf({alert("old", AlertKind::overdueBalance, kStart.addSecs(-300))}));
    EXPECT_TRUE(w.toasts().isEmpty());
    w.publish(viewOf({alert("recent", AlertKind::overdueBalance, kStart.addSecs(-60))}));
    EXPECT_EQ(w.toasts().size(), 1);
}

TEST(AlertNotifier, AToastThatCouldNotBeShownIsAnnouncedAtTheNextChange)
{
    NotifierWorld w;
    w.publish(viewOf({}));
    w.facility->failShow = true;
    const Alert a = alert("a", AlertKind::overdueBalance, w.later(1));
    w.publish(viewOf({a}));
    EXPECT_TRUE(w.toasts().isEmpty());
    EXPECT_TRUE(test::logged(test::LogLevel::info, "Alerts", "notify skipped: "));
    EXPECT_FALSE(w.prefs->notifiedIds().contains(alertAnnouncementKey(a)));

    w.facility->failShow = false;
    w.publish(viewOf({a, alert("b", AlertKind::overdueBalance, w.later(2))}));
    ASSERT_EQ(w.toasts().size(), 1);
    EXPECT_EQ(w.toasts()[0].body, QString("2 new alerts"));
}

TEST(AlertNotifier, AChangeDuringARunGivesExactlyOneMoreRun)
{
    NotifierWorld w;
    w.publish(viewOf({}));
    w.facility->showClock = &w.clock;
    const Alert a = alert("a", AlertKind::overdueBalance, w.later(1));
    const Alert b = alert("b", AlertKind::overdueBalance, w.later(2));
    const Alert c = alert("c", AlertKind::overdueBalance, w.later(3));
    w.view.set(viewOf({a}));
    w.view.set(viewOf({b, a}));
    w.view.set(viewOf({c, b, a}));
    w.clock.advance(std::chrono::milliseconds(100));
    test::drainEvents();
    w.clock.advance(std::chrono::milliseconds(100));
    test::drainEvents();
    w.clock.advance(std::chrono::milliseconds(100));
    test::drainEvents();
    // the first run saw only a; the one more run sees all three and announces b and c
    ASSERT_EQ(w.toasts().size(), 2);
    EXPECT_EQ(w.toasts()[0].body, QString("1 new alert"));
    EXPECT_EQ(w.toasts()[1].body, QString("2 new alerts"));
}

TEST(AlertNotifier, TheRememberedListKeepsTheNewest200Raisings)
{
    NotifierWorld w;
    w.publish(viewOf({}));
    QList<Alert> all;
    for (int i = 0; i < 250; ++i) {
        all.prepend(alert(QStringLiteral("a%1").arg(i), AlertKind::overdueBalance, w.later(1).addSecs(i)));
        w.publish(viewOf(all));
    }
    const QStringList kept = w.prefs->notifiedIds();
    ASSERT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), alertAnnouncementKey(all[199]));
    EXPECT_EQ(kept.last(), alertAnnouncementKey(all[0]));
}

} // namespace
} // namespace orvik
