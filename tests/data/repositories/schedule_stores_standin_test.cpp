#include "core/notifications/notification_service.h"
#include "data/datasources/remote/json_body.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/reminders_table.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_reminder_repository.h"
#include "data/sync/realtime/realtime_feed.h"
#include "data/sync/realtime/realtime_sync_plugin.h"
#include "data/sync/sync_fixture.h"
#include "domain/access/access_fixture.h"
#include "platform/notifications/fake_notification_facility.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct NoPlans final : PlanVisitStarter {
    QCoro::Task<> startVisit(QString, int) override { co_return; }
};
struct NoListener final : AppointmentChangeListener {
    QCoro::Task<> onChanged(std::optional<Appointment>, Appointment) override { co_return; }
    QCoro::Task<> onDeleted(Appointment) override { co_return; }
};

// One device: its database, engine with the realtime feed, session, alarms and the two stores.
struct Device {
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<db::AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    ClinicSession session;
    std::shared_ptr<FakeNotificationFacility> facility = std::make_shared<FakeNotificationFacility>();
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<OfflineAppointmentRepository> appointments;
    std::shared_ptr<OfflineReminderRepository> reminders;

    Device(test::SyncWorld &w, const QString &user, const QString &file)
    {
        client = user == QStringLiteral("owner") ? w.client : w.clientFor(user);
        db = test::SyncWorld::openDatabase(file);
        SyncEngine::Options options;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        engine = std::make_unique<SyncEngine>(db, options);
        session.clinicId = w.clinicId;
        session.userId = client->auth().currentSession()->user.id;
        notifications = std::make_shared<NotificationService>(
            facility, [](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
                co_return ReminderNotificationText::stored(r);
            });
        test::run(notifications->init());
        appointments = OfflineAppointmentRepository::create(db, *engine, std::make_shared<NoPlans>(),
                                                            std::make_shared<NoListener>(), session);
        reminders = OfflineReminderRepository::create(db, *engine, notifications, session);
    }
    ~Device() { test::stopEngine(*engine); }
    void sync() { test::run(engine->syncNow()); }
    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return test::run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
};

// Both devices hear the clinic's feed, each through its own signed-in client.
struct TwoDevices {
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    FakeClock clock;
    std::map<SyncEngine *, std::shared_ptr<SupabaseClient>> clients;
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;

    TwoDevices()
    {
        *signedIn.member = test::memberOf(UserRole::owner, true);
        RealtimeFeed::resetProcessStateForTests();
        SyncEngine::pluginFactory = [this](SyncEngine &engine) {
            RealtimeSyncPluginOptions options;
            options.clock = &clock;
            auto client = clients.at(&engine);
            options.client = [client]() -> SupabaseClient & { return *client; };
            options.useSystemSignals = false;
            std::vector<std::unique_ptr<SyncEnginePlugin>> plugins;
            plugins.push_back(std::make_unique<RealtimeSyncPlugin>(engine, options));
            return plugins;
        };
        a = std::make_unique<Device>(w, QStringLiteral("owner"), QStringLiteral("a.db"));
        b = std::make_unique<Device>(w, QStringLiteral("reception"), QStringLiteral("b.db"));
        for (Device *d : {a.get(), b.get()}) {
            clients[d->engine.get()] = d->client;
            test::run(d->engine->start());
        }
        EXPECT_TRUE(test::waitUntil([&] { return a->engine->status().value().live && b->engine->status().value().live; },
                                    15000));
    }
    ~TwoDevices()
    {
        a.reset();
        b.reset();
        SyncEngine::pluginFactory = nullptr;
    }
};

QString textOf(const std::optional<db::TableRow> &row, const char *column)
{
    return row ? row->value(QString::fromLatin1(column)).toString() : QStringLiteral("<no row>");
}

Reminder reminderDue(const QString &id, const QDateTime &due, const QString &channel)
{
    Reminder r;
    r.id = id;
    r.patientId = QStringLiteral("pt1");
    r.type = ReminderType::appointment;
    r.title = QStringLiteral("Check-up");
    r.dueDate = due;
    r.channel = channel;
    r.status = QStringLiteral("pending");
    return r;
}

} // namespace

TEST(ScheduleStoresOnTheStandin, ACheckInReachesTheOtherDeviceThroughTheFeed)
{
    TwoDevices t;
    Appointment visit;
    visit.id = QStringLiteral("ap1");
    visit.patientId = QStringLiteral("pt1");
    visit.startTime = QDateTime::currentDateTime().addSecs(1800);
    visit.endTime = visit.startTime.addSecs(1800);
    visit.operatoryId = QStringLiteral("op1");
    visit.status = QStringLiteral("Confirmed");
    visit.confirmationStatus = QStringLiteral("unconfirmed");
    visit.createdAt = QDateTime::currentDateTime();
    test::run(t.a->appointments->saveAppointment(visit));
    t.a->sync();
    ASSERT_TRUE(
        test::waitUntil([&] { return t.b->row(db::appointmentsTable(), QStringLiteral("ap1")).has_value(); }, 10000));

    test::run(t.a->appointments->setVisitStatus(QStringLiteral("ap1"), QStringLiteral("checked in")));
    t.a->sync();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return textOf(t.b->row(db::appointmentsTable(), QStringLiteral("ap1")), "visit_status")
                == QStringLiteral("arrived");
        },
        10000));
    // a late echo of the booking, older than the check-in, never replaces it on the writer
    ASSERT_TRUE(test::waitUntil([&] { return !t.a->engine->isCycleRunning(); }, 10000));
    const auto mine = t.a->row(db::appointmentsTable(), QStringLiteral("ap1"));
    const auto theirs = t.b->row(db::appointmentsTable(), QStringLiteral("ap1"));
    for (const char *column : {"visit_status", "status", "confirmation_status", "arrived_at"})
        EXPECT_EQ(textOf(theirs, column), textOf(mine, column)) << column;
    EXPECT_EQ(textOf(theirs, "confirmation_status"), QStringLiteral("confirmed"));
    EXPECT_FALSE(theirs->isNull(QStringLiteral("arrived_at")));
}

TEST(ScheduleStoresOnTheStandin, AReminderMovedOnOneDeviceReArmsTheOthersAlarm)
{
    TwoDevices t;
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    const Reminder r = reminderDue(QStringLiteral("rm1"), tomorrow, QStringLiteral("notification"));
    const int alarm = r.notificationId();
    test::run(t.a->reminders->saveReminder(r));
    t.a->sync();
    ASSERT_TRUE(test::waitUntil([&] { return t.b->facility->scheduled.contains(alarm); }, 10000));
    t.b->facility->cancelled.clear();

    Reminder moved = r;
    moved.dueDate = tomorrow.addDays(1);
    test::run(t.a->reminders->saveReminder(moved));
    t.a->sync();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return t.b->facility->scheduled.contains(alarm)
                && t.b->facility->scheduled.value(alarm).at->toSecsSinceEpoch() == moved.dueDate.toSecsSinceEpoch();
        },
        10000));
    EXPECT_EQ(t.b->facility->cancelled, QList<int>{alarm});
    EXPECT_EQ(t.b->facility->scheduled.keys(), QList<int>{alarm});
}

TEST(ScheduleStoresOnTheStandin, ASentEmailMovedOnOneDeviceIsPendingAgainOnBoth)
{
    TwoDevices t;
    // the patient the e-mail goes to, as the patient store would have pushed it
    test::run(t.w.client->from(QStringLiteral("patients"))
                  .upsert(jsonBodyOf("id", "pt1", "clinic_id", t.w.clinicId, "first_name", "Sara", "last_name",
                                     "Karimi", "email", "sara@example.com", "created_at", "2026-01-01T00:00:00.000Z",
                                     "deleted", false)));
    const QDateTime due = QDateTime::currentDateTime().addDays(3);
    const Reminder r = reminderDue(QStringLiteral("rm2"), due, QStringLiteral("email"));
    test::run(t.a->reminders->saveReminder(r));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            t.a->sync();
            return !t.w.serverRows(QStringLiteral("reminders")).isEmpty();
        },
        10000));
    const auto sent = test::run(t.w.client->invoke(QStringLiteral("send-reminder"),
                                                   jsonBodyOf("to", "sara@example.com", "reminder_id", "rm2", "subject",
                                                              "Your check-up", "html", "<p>See you soon</p>")));
    ASSERT_TRUE(sent.data.toObject().value(QStringLiteral("stamped")).toBool());
    for (Device *d : {t.a.get(), t.b.get()})
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const auto row = d->row(db::remindersTable(), QStringLiteral("rm2"));
                return row && !row->isNull(QStringLiteral("email_sent_at"));
            },
            10000));

    Reminder moved = r;
    moved.dueDate = due.addDays(1);
    test::run(t.a->reminders->saveReminder(moved));
    t.a->sync();
    // each device runs its own cycles while it waits, so the check does not rest on the feed alone
    for (Device *d : {t.a.get(), t.b.get()}) {
        SCOPED_TRACE(d == t.a.get() ? "device a" : "device b");
        ASSERT_TRUE(test::waitUntil(
            [&] {
                d->sync();
                const auto row = d->row(db::remindersTable(), QStringLiteral("rm2"));
                return row
                    && row->dateTime(QStringLiteral("due_date")).toSecsSinceEpoch() == moved.dueDate.toSecsSinceEpoch();
            },
            10000));
        const auto row = d->row(db::remindersTable(), QStringLiteral("rm2"));
        EXPECT_EQ(row->text(QStringLiteral("status")), QStringLiteral("pending"));
        EXPECT_TRUE(row->isNull(QStringLiteral("email_sent_at")));
    }
}
