#include "core/async/clock.h"
#include "core/logging/app_logger.h"
#include "core/notifications/device_timezone.h"
#include "core/notifications/notification_routing.h"
#include "core/notifications/notification_service.h"
#include "platform/notifications/fake_notification_facility.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

NotificationReminder reminder(const QString &id, QDateTime due)
{
    NotificationReminder r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.type = QStringLiteral("recall");
    r.title = QStringLiteral("Recall Sara");
    r.dueDate = due;
    r.channel = QStringLiteral("notification");
    r.status = QStringLiteral("pending");
    r.note = QStringLiteral("six-month check");
    return r;
}

bool logged(const QString &text)
{
    for (const auto &line : AppLogger::recentLines())
        if (line.contains(text))
            return true;
    return false;
}

class NotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NotificationRouting::resetForTests();
        facility = std::make_shared<FakeNotificationFacility>();
        service = std::make_unique<NotificationService>(
            facility,
            [this](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
                if (describerFails)
                    throw std::runtime_error("catalogue not ready");
                co_return ReminderNotificationText{QStringLiteral("Recall due"), r.note,
                                                   QStringLiteral("/patients/") + r.patientId
                                                       + QStringLiteral("/reminders"),
                                                   QStringLiteral("Reminders")};
            },
            clock);
    }
    void TearDown() override { NotificationRouting::resetForTests(); }

    void init() { test::run(service->init()); }

    FakeClock clock;
    bool describerFails = false;
    std::shared_ptr<FakeNotificationFacility> facility;
    std::unique_ptr<NotificationService> service;
};

} // namespace

TEST_F(NotificationServiceTest, InitRegistersTheIdentityAndRoutesTheLaunchTap)
{
    facility->launch = NotificationLaunchDetails{true, QStringLiteral("/alerts")};
    init();
    EXPECT_TRUE(service->initialized());
    EXPECT_EQ(facility->identity.appName, QStringLiteral("Orvik"));
    EXPECT_EQ(facility->identity.appUserModelId, QStringLiteral("Halvaro.Orvik.Daro"));
    EXPECT_EQ(facility->identity.activatorGuid, QStringLiteral("450991d7-fdc1-4947-a2f3-e98f7f4dc746"));
    EXPECT_EQ(NotificationService::settingsFor(false).appUserModelId, QStringLiteral("Halvaro.Orvik"));
    EXPECT_EQ(NotificationRouting::take(), QStringLiteral("/alerts"));
    EXPECT_EQ(NotificationRouting::take(), std::nullopt);
}

TEST_F(NotificationServiceTest, InitThatFailsOrAnswersFalseLeavesEverythingANoOp)
{
    facility->failInit = true;
    init();
    EXPECT_FALSE(service->initialized());
    EXPECT_TRUE(logged(QStringLiteral("init failed")));
    facility->failInit = false;
    facility->initAnswer = false;
    init();
    EXPECT_FALSE(service->initialized());
    test::run(service->schedule(reminder(QStringLiteral("r1"), clock.now().addSecs(60))));
    test::run(service->showNow(QStringLiteral("b"), 1, QStringLiteral("/x"), QStringLiteral("t")));
    EXPECT_TRUE(facility->scheduled.isEmpty());
    EXPECT_TRUE(facility->shown.isEmpty());
    EXPECT_EQ(test::run(service->requestPermission()), false);

    // no answer counts as success
    facility->initAnswer = std::nullopt;
    init();
    EXPECT_TRUE(service->initialized());
}

TEST_F(NotificationServiceTest, SchedulesOnlyPendingLocalAlarmsThatAreNotPast)
{
    init();
    const QDateTime now = clock.now();
    auto email = reminder(QStringLiteral("email"), now.addSecs(60));
    email.channel = QStringLiteral("email");
    auto done = reminder(QStringLiteral("done"), now.addSecs(60));
    done.status = QStringLiteral("done");
    auto capital = reminder(QStringLiteral("capital"), now.addSecs(60));
    capital.status = QStringLiteral("Pending");
    for (const auto &r : {reminder(QStringLiteral("past"), now.addSecs(-60)), reminder(QStringLiteral("now"), now),
                          reminder(QStringLiteral("later"), now.addSecs(3600)), email, done, capital})
        test::run(service->schedule(r));

    ASSERT_EQ(facility->scheduled.size(), 2);
    const auto later = facility->scheduled.value(reminderNotificationId(QStringLiteral("later")));
    EXPECT_EQ(later.title, QStringLiteral("Recall due"));
    EXPECT_EQ(later.body, QStringLiteral("six-month check"));
    EXPECT_EQ(later.payload, QStringLiteral("/patients/p1/reminders"));
    EXPECT_EQ(later.at, now.addSecs(3600));
    // Windows: the default toast, no channel
    EXPECT_FALSE(later.details.channelName);
    EXPECT_TRUE(facility->channelNames.isEmpty());
    EXPECT_TRUE(facility->scheduled.contains(reminderNotificationId(QStringLiteral("now"))));
}

TEST_F(NotificationServiceTest, FailingDescriberFallsBackToTheStoredTextWithoutARoute)
{
    init();
    describerFails = true;
    test::run(service->schedule(reminder(QStringLiteral("r1"), clock.now().addSecs(60))));
    const auto entry = facility->scheduled.value(reminderNotificationId(QStringLiteral("r1")));
    EXPECT_EQ(entry.title, QStringLiteral("Recall Sara"));
    EXPECT_EQ(entry.body, QStringLiteral("six-month check"));
    EXPECT_FALSE(entry.payload);
    EXPECT_TRUE(logged(QStringLiteral("reminder text fell back: catalogue not ready")));
    // clicking it opens nothing
    facility->tap(entry.payload);
    EXPECT_FALSE(NotificationRouting::pending().value());

    facility->failSchedule = true;
    test::run(service->schedule(reminder(QStringLiteral("r2"), clock.now().addSecs(60))));
    EXPECT_TRUE(logged(QStringLiteral("schedule skipped: ")));
}

TEST_F(NotificationServiceTest, ChannelsAreNamedWhereThePlatformHasThem)
{
    facility->channels = true;
    init();
    test::run(service->schedule(reminder(QStringLiteral("r1"), clock.now().addSecs(60))));
    EXPECT_EQ(facility->channelNames, QList<QString>{QStringLiteral("Reminders")});
    const auto entry = facility->scheduled.value(reminderNotificationId(QStringLiteral("r1")));
    EXPECT_TRUE(entry.details.maxImportance);
    EXPECT_EQ(entry.details.channelName, QStringLiteral("Reminders"));
}

TEST_F(NotificationServiceTest, SyncAllReplacesScheduledAlarmsThroughEachFallback)
{
    init();
    const QDateTime soon = clock.now().addSecs(60);
    struct Case {
        const char *name;
        bool unimplemented;
        bool failPending;
        bool failList;
        bool logsCancelFailure;
        bool logsOneByOne;
    };
    const Case cases[] = {
        {"cancel pending works", false, false, false, false, false},
        {"not implemented: one by one, quietly", true, false, false, false, false},
        {"fails: logged, then one by one", false, true, false, true, false},
        {"list fails too: cancel everything", false, true, true, true, true},
    };
    for (const auto &c : cases) {
        AppLogger::resetForTests();
        facility->scheduled.clear();
        facility->scheduled.insert(5, FakeNotificationFacility::Entry{5, QStringLiteral("stale")});
        facility->cancelPendingUnimplemented = c.unimplemented;
        facility->failCancelPending = c.failPending;
        facility->failPendingList = c.failList;
        test::run(service->syncAll({reminder(QStringLiteral("a"), soon), reminder(QStringLiteral("b"), soon)}));
        EXPECT_FALSE(facility->scheduled.contains(5)) << c.name;
        EXPECT_EQ(facility->scheduled.size(), 2) << c.name;
        EXPECT_EQ(logged(QStringLiteral("cancel scheduled failed: ")), c.logsCancelFailure) << c.name;
        EXPECT_EQ(logged(QStringLiteral("cancel one by one failed: ")), c.logsOneByOne) << c.name;
    }
}

TEST_F(NotificationServiceTest, TapsWithARouteReachTheRouting)
{
    init();
    std::vector<std::optional<QString>> seen;
    auto sub =
        NotificationRouting::pending().changes().listen([&](const std::optional<QString> &v) { seen.push_back(v); });
    facility->tap(QStringLiteral("patients/p1")); // not a route
    facility->tap(std::nullopt);
    EXPECT_FALSE(NotificationRouting::pending().value());
    facility->tap(QStringLiteral("/admin/devices"));
    NotificationRouting::request(QString()); // an empty route leaves the pending one
    EXPECT_EQ(NotificationRouting::pending().value(), QStringLiteral("/admin/devices"));
    EXPECT_EQ(NotificationRouting::take(), QStringLiteral("/admin/devices"));
    EXPECT_EQ(NotificationRouting::take(), std::nullopt);
    EXPECT_EQ(seen, (std::vector<std::optional<QString>>{QStringLiteral("/admin/devices"), std::nullopt}));

    test::run(service->showNow(QStringLiteral("3 new alerts"), NotificationService::kAlertsNotificationId,
                               QStringLiteral("/alerts"), QStringLiteral("Alerts")));
    EXPECT_EQ(facility->shown.value(41447).payload, QStringLiteral("/alerts"));
}

TEST_F(NotificationServiceTest, PermissionRequestsAreSingleFlightAndWindowsAnswersNothing)
{
    init();
    facility->permissionClock = &clock;
    std::optional<std::optional<bool>> a, b;
    auto askA = [&]() -> QCoro::Task<> { a = co_await service->requestPermission(); };
    auto askB = [&]() -> QCoro::Task<> { b = co_await service->requestPermission(); };
    auto ta = askA();
    auto tb = askB();
    clock.advance(100ms);
    ASSERT_TRUE(test::waitUntil([&] { return a && b; }));
    EXPECT_EQ(facility->permissionRequests, 1);
    EXPECT_EQ(*a, std::nullopt);
    EXPECT_EQ(*b, std::nullopt);
    // already asked in this run
    facility->permissionClock = nullptr;
    test::run(service->ensurePermission());
    EXPECT_EQ(facility->permissionRequests, 1);
    // a platform that reports a grant state: it wins over the request's answer
    facility->permissionAnswer = false;
    facility->grantState = true;
    EXPECT_EQ(test::run(service->requestPermission()), true);
}

TEST(ReminderNotificationId, IsTheLow30BitsOfTheOneAtATimeHashOfTheId)
{
    // an alarm armed in one run is cancelled in the next by this number: every value here is stored on devices
    const struct {
        const char *name;
        QString id;
        int expected;
    } cases[] = {
        {"ascii, high bits set", QStringLiteral("a"), 170824770}, // hash 0xCA2E9442
        {"short id", QStringLiteral("r1"), 400273231}, // hash 0x57DBAF4F
        {"uuid", QStringLiteral("6f1c2b9e-3d4a-4c1b-9e2f-0a1b2c3d4e5f"), 141818817}, // hash 0xC873FBC1
        {"persian code units", QStringLiteral("یادآوری-۱"), 234128574}, // hash 0x0DF484BE
        {"empty: a hash of 0 becomes 1", QString(), 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reminderNotificationId(c.id), c.expected) << c.name;
}

TEST(DeviceTimezone, NormalizesToKnownIanaNames)
{
    const QSet<QString> known{QStringLiteral("Asia/Tehran"), QStringLiteral("UTC"), QStringLiteral("Europe/Berlin")};
    EXPECT_EQ(DeviceTimezone::normalizeTimezone(QStringLiteral("  Asia/Tehran "), known), QStringLiteral("Asia/Tehran"));
    EXPECT_EQ(DeviceTimezone::normalizeTimezone(QStringLiteral("utc"), known), QString());
    EXPECT_EQ(DeviceTimezone::normalizeTimezone(QStringLiteral("Mars/Olympus"), known), QString());
    EXPECT_EQ(DeviceTimezone::normalizeTimezone(QString(), known), QString());
    const QString longName = QString(65, QLatin1Char('A'));
    EXPECT_EQ(DeviceTimezone::normalizeTimezone(longName, QSet<QString>{longName}), QString());
    EXPECT_TRUE(DeviceTimezone::knownNames().contains(QStringLiteral("Asia/Tehran")));

    DeviceTimezone::setSystemZoneProvider([] { return QStringLiteral("Asia/Tehran"); });
    EXPECT_EQ(test::run(DeviceTimezone::resolve()), QStringLiteral("Asia/Tehran"));
    DeviceTimezone::setSystemZoneProvider([]() -> QString { throw std::runtime_error("no zone"); });
    EXPECT_EQ(test::run(DeviceTimezone::resolve()), QString());
    EXPECT_TRUE(logged(QStringLiteral("device zone unavailable: no zone")));
    DeviceTimezone::setSystemZoneProvider({});
}
