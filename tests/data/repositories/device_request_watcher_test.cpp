#include "core/di/service_locator.h"
#include "data/repositories/admin_store_fixture.h"
#include "data/repositories/device_request_watcher.h"
#include "data/repositories/offline_clinic_member_repository.h"
#include "platform/notifications/fake_notification_facility.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
// A devices store whose rows the test sets; every change emits the whole list, as the watched query does.
class FakeDevices final : public DeviceRepository {
public:
    QList<DeviceRecord> rows;
    Broadcaster<QList<DeviceRecord>> changes;
    bool failWatch = false;

    void set(QList<DeviceRecord> next)
    {
        rows = std::move(next);
        changes.add(rows);
    }
    Stream<QList<DeviceRecord>> watchClinicDevices() override
    {
        if (failWatch)
            throw StateError(QStringLiteral("no database"));
        auto source = changes.stream();
        auto *self = this;
        return Stream<QList<DeviceRecord>>(
            [source, self](Stream<QList<DeviceRecord>>::OnData onData, Stream<QList<DeviceRecord>>::OnError onError) {
                onData(self->rows);
                return source.listen(onData, onError);
            });
    }
    QCoro::Task<bool> isOwnDeviceRow(QString, QString) override { co_return false; }
};

DeviceRecord waitingDevice(const QString &install, const QString &user, int minute, const QString &hw = {})
{
    DeviceRecord d;
    d.id = install + QStringLiteral("-") + user;
    d.userId = user;
    d.deviceId = install;
    d.platform = QStringLiteral("windows");
    d.blocked = true;
    d.blockedReason = QStringLiteral("awaiting_approval");
    d.lastSeen = QDateTime(QDate(2026, 3, 1), QTime(9, minute), Qt::UTC);
    if (!hw.isEmpty())
        d.hwId = hw;
    return d;
}

DeviceRecord approved(DeviceRecord d)
{
    d.blocked = false;
    d.blockedReason.reset();
    return d;
}

struct WatcherWorld {
    std::shared_ptr<FakeNotificationFacility> facility = std::make_shared<FakeNotificationFacility>();
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<FakeDevices> devices = std::make_shared<FakeDevices>();
    QString locale = QStringLiteral("en");
    std::shared_ptr<DeviceRequestWatcher> watcher;
    Observable<int> revision{0};
    bool mayManage = true;

    explicit WatcherWorld(DeviceRequestWatcher::PeopleLookup people = {})
    {
        notifications = std::make_shared<NotificationService>(
            facility, [](NotificationReminder) -> QCoro::Task<ReminderNotificationText> { co_return {}; });
        test::run(notifications->init());
        watcher = std::make_shared<DeviceRequestWatcher>(
            devices, notifications, [this] { return lookupAppLocalizations(QLocale(locale)); },
            []() -> QCoro::Task<QString> { co_return QStringLiteral("mine"); }, std::move(people));
    }
    void follow()
    {
        watcher->follow([this] { return mayManage; }, revision);
        settle();
    }
    void set(QList<DeviceRecord> rows)
    {
        devices->set(std::move(rows));
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    QStringList waitingKeys() const
    {
        QStringList out;
        for (const auto &g : watcher->waitingGroups().value())
            out << g.installKey;
        return out;
    }
};
} // namespace

TEST(DeviceRequestWatcher, AnnouncesOnlyDevicesThatStartWaitingAfterTheFirstFrame)
{
    WatcherWorld w;
    w.devices->rows = {waitingDevice(QStringLiteral("a"), QStringLiteral("u1"), 1),
                       waitingDevice(QStringLiteral("b"), QStringLiteral("u2"), 2)};
    w.follow();
    EXPECT_EQ(w.waitingKeys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(w.facility->shown.isEmpty());

    auto rows = w.devices->rows;
    rows << waitingDevice(QStringLiteral("c"), QStringLiteral("u3"), 3);
    w.set(rows);
    w.set(rows); // the same list again announces nothing more
    ASSERT_EQ(w.facility->shown.size(), 1);
    const auto shown = w.facility->shown.first();
    EXPECT_EQ(shown.id, 936458); // the id of key "c"
    EXPECT_EQ(shown.title, QStringLiteral("A new device is waiting for your approval"));
    EXPECT_EQ(shown.body, std::optional<QString>(QStringLiteral("\u2068Windows\u2069")));
    EXPECT_EQ(shown.payload, std::optional<QString>(DeviceRequestWatcher::kRoute));

    // Approved: withdrawn and no longer waiting.
    rows[2] = approved(rows[2]);
    w.set(rows);
    EXPECT_TRUE(w.facility->cancelled.contains(936458));
    EXPECT_FALSE(w.waitingKeys().contains(QStringLiteral("c")));
}

TEST(DeviceRequestWatcher, GroupThatLeavesAndReturnsIsAnnouncedAgainUnderItsId)
{
    WatcherWorld w;
    w.follow();
    const auto d = waitingDevice(QStringLiteral("a"), QStringLiteral("u1"), 1);
    w.set({d});
    w.set({});
    w.set({d});
    const int id = 930392; // the id of key "a"
    EXPECT_EQ(w.facility->cancelled, QList<int>{id});
    EXPECT_EQ(w.facility->shown.keys(), QList<int>{id});

    // A group that was removed (revoked) in the last frame is not announced when it waits again.
    auto revoked = waitingDevice(QStringLiteral("r"), QStringLiteral("u5"), 5);
    revoked.revoked = true;
    w.set({d, revoked});
    revoked.revoked = false;
    w.facility->shown.clear();
    w.set({d, revoked});
    EXPECT_TRUE(w.facility->shown.isEmpty());
    EXPECT_TRUE(w.waitingKeys().contains(QStringLiteral("r")));
}

TEST(DeviceRequestWatcher, OneMachineIsOneNotificationNamingEveryUserFromTheMembersStore)
{
    // The members as the registered members store holds them: names with stray space and bidi controls.
    test::AdminStoreWorld store;
    auto members = OfflineClinicMemberRepository::create(store.db, store.session, *store.engine);
    for (const auto &[id, user, name] :
         {std::tuple{"m1", "u1", " Sara "}, std::tuple{"m2", "u2", "\u202EReza"}, std::tuple{"m3", "u3", "  "}}) {
        test::run(members->applyRemote(QJsonObject{{"id", id},
                                                   {"clinic_id", "c1"},
                                                   {"user_id", user},
                                                   {"role", "dentist"},
                                                   {"status", "active"},
                                                   {"display_name", QString::fromUtf8(name)}}));
    }
    sl().registerSingleton<ClinicMemberRepository>(members);

    struct Case {
        const char *language;
        QString title;
        QString body;
    };
    const std::vector<Case> cases{
        {"en", QStringLiteral("A new device is waiting for your approval"),
         QStringLiteral("\u2068Windows\u2069, signed in by \u2068Reza\u2069, \u2068Sara\u2069")},
        {"fa", QStringLiteral("دستگاه تازه\u200Cای منتظر تأیید شماست"),
         QStringLiteral("\u2068ویندوز\u2069، ورود با حساب \u2068Reza\u2069، \u2068Sara\u2069")},
    };
    for (const auto &c : cases) {
        WatcherWorld w; // the default people lookup: the registered members store
        w.locale = QString::fromUtf8(c.language);
        w.follow();
        w.set({waitingDevice(QStringLiteral("i1"), QStringLiteral("u1"), 1, QStringLiteral(" HW ")),
               waitingDevice(QStringLiteral("i2"), QStringLiteral("u2"), 2, QStringLiteral("HW")),
               waitingDevice(QStringLiteral("i3"), QStringLiteral("u3"), 3, QStringLiteral("HW"))});
        ASSERT_TRUE(test::waitUntil([&] { return !w.facility->shown.isEmpty(); }, 2000)) << c.language;
        w.settle();
        ASSERT_EQ(w.facility->shown.size(), 1) << c.language;
        const auto shown = w.facility->shown.first();
        EXPECT_EQ(shown.id, 937981);
        EXPECT_EQ(shown.title, c.title) << c.language;
        EXPECT_EQ(shown.body.value_or(QString()), c.body) << c.language;
    }

    // Without a members store nobody is named.
    sl().reset();
    WatcherWorld w;
    w.follow();
    w.set({waitingDevice(QStringLiteral("i1"), QStringLiteral("u1"), 1)});
    ASSERT_TRUE(test::waitUntil([&] { return !w.facility->shown.isEmpty(); }, 2000));
    EXPECT_EQ(w.facility->shown.first().body.value_or(QString()), QStringLiteral("\u2068Windows\u2069"));
}

TEST(DeviceRequestWatcher, TextsFollowTheLanguageLookupNotTheSystemLocale)
{
    QLocale::setDefault(QLocale(QLocale::English));
    WatcherWorld w;
    w.watcher->setLocaleLookup({}); // unwired: the application's default language
    w.follow();
    w.set({waitingDevice(QStringLiteral("a"), QStringLiteral("u1"), 1)});
    ASSERT_TRUE(test::waitUntil([&] { return w.facility->shown.size() == 1; }, 2000));
    EXPECT_EQ(w.facility->shown.value(930392).title, QStringLiteral("دستگاه تازه\u200Cای منتظر تأیید شماست"));

    w.watcher->setLocaleLookup([] { return lookupAppLocalizations(QLocale(QStringLiteral("en"))); });
    w.set({waitingDevice(QStringLiteral("a"), QStringLiteral("u1"), 1),
           waitingDevice(QStringLiteral("b"), QStringLiteral("u2"), 2)});
    ASSERT_TRUE(test::waitUntil([&] { return w.facility->shown.size() == 2; }, 2000));
    EXPECT_EQ(w.facility->shown.value(939491).title, QStringLiteral("A new device is waiting for your approval"));
    QLocale::setDefault(QLocale::system());
}

TEST(DeviceRequestWatcher, ThisInstallationIsNeverListedNorAnnounced)
{
    WatcherWorld w;
    w.follow();
    w.set({waitingDevice(QStringLiteral("mine"), QStringLiteral("u1"), 1),
           waitingDevice(QStringLiteral("x"), QStringLiteral("u2"), 2, QStringLiteral("shared-hw")),
           waitingDevice(QStringLiteral("mine"), QStringLiteral("u3"), 3, QStringLiteral("shared-hw"))});
    EXPECT_TRUE(w.waitingKeys().isEmpty());
    EXPECT_TRUE(w.facility->shown.isEmpty());
}

TEST(DeviceRequestWatcher, FollowsThePermissionAndSurvivesAFailedWatch)
{
    WatcherWorld w;
    w.devices->rows = {waitingDevice(QStringLiteral("a"), QStringLiteral("u1"), 1)};
    w.follow();
    ASSERT_TRUE(w.watcher->running());
    EXPECT_EQ(w.waitingKeys().size(), 1);

    w.mayManage = false;
    w.revision.set(1);
    EXPECT_FALSE(w.watcher->running());
    EXPECT_TRUE(w.waitingKeys().isEmpty());
    w.set({waitingDevice(QStringLiteral("a"), QStringLiteral("u1"), 1),
           waitingDevice(QStringLiteral("b"), QStringLiteral("u2"), 2)});
    EXPECT_TRUE(w.facility->shown.isEmpty()); // stopped: no frames

    w.mayManage = true;
    w.revision.set(2);
    w.settle();
    EXPECT_TRUE(w.watcher->running());
    EXPECT_TRUE(w.facility->shown.isEmpty()); // a fresh start sets a new baseline
    EXPECT_EQ(w.waitingKeys().size(), 2);

    w.watcher->unfollow();
    w.revision.set(3);
    EXPECT_FALSE(w.watcher->running());

    w.devices->failWatch = true;
    w.watcher->start();
    EXPECT_FALSE(w.watcher->running());
}

TEST(DeviceRequestWatcher, NotificationIdsAndNames)
{
    EXPECT_EQ(DeviceRequestWatcher::notificationIdOf(QStringLiteral("abc")), 934028);
    for (const QString &key : {QString(), QStringLiteral("hw-1"), QStringLiteral("دستگاه")}) {
        const int id = DeviceRequestWatcher::notificationIdOf(key);
        EXPECT_GE(id, 930000);
        EXPECT_LE(id, 930000 + 9972);
    }
    EXPECT_EQ(DeviceRequestWatcher::isolate(QStringLiteral(" \u202EName\u2066 ")), QStringLiteral("\u2068Name\u2069"));
    EXPECT_EQ(DeviceRequestWatcher::isolate(QStringLiteral(" \u202A ")), QString());

    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    auto group =
        DeviceRequestWatcher::waitingOn({waitingDevice(QStringLiteral("a"), QStringLiteral("u1"), 1)}, std::nullopt);
    ASSERT_EQ(group.size(), 1);
    group[0].devices[0].displayName = QStringLiteral("  Front desk ");
    EXPECT_EQ(DeviceRequestWatcher::notificationFor(*en, group[0], QStringLiteral("  ")).body,
              QStringLiteral("\u2068Front desk\u2069"));
    EXPECT_EQ(DeviceRequestWatcher::platformLabel(*fa, QStringLiteral("ios")), QStringLiteral("آیفون یا آی\u200Cپد"));
    EXPECT_EQ(DeviceRequestWatcher::platformLabel(*en, QStringLiteral("beos")), QStringLiteral("Unknown device"));
}
