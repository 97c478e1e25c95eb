#include "data/local/config/clinic_config.h"
#include "data/repositories/reminder_automation.h"
#include "domain/use_cases/local_zone.h"
#include "schedule_store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvik;

namespace {

// The real schedule stores with reminder automation as the appointment store's listener, a driven clock
// shared by the automation and the notification service, and the clinic's working days in a configuration.
struct AutomationWorld : test::ScheduleStoreWorld {
    FakeClock clock;
    ClinicConfig config{session};
    int lead = 1;
    int ids = 0;
    std::shared_ptr<ReminderAutomation> automation;

    explicit AutomationWorld(const QDateTime &now) : clock(now.toUTC())
    {
        notifications = std::make_shared<NotificationService>(
            facility,
            [](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
                co_return ReminderNotificationText::stored(r);
            },
            clock);
        test::run(notifications->init());
        reminders = OfflineReminderRepository::create(db, *engine, notifications, session);
        automation = std::make_shared<ReminderAutomation>(
            reminders, notifications, [this] { return QStringLiteral("r%1").arg(++ids); }, [this] { return lead; },
            clock);
        appointments = OfflineAppointmentRepository::create(db, *engine, plans, automation, session);
        seedPatient(QStringLiteral("p1"));
        seedPatient(QStringLiteral("p2"));
    }
    ~AutomationWorld()
    {
        ReminderAutomation::workingDayTest = {};
        ReminderAutomation::copySource = {};
    }

    void worksOn(QList<int> days)
    {
        config.workingDays = std::move(days);
        ReminderAutomation::workingDayTest = [this](int weekday) { return config.worksOn(weekday); };
    }
    // A copy whose note shows the start to the minute, as the installed one does.
    static void installCopy()
    {
        ReminderAutomation::copySource = [] {
            // made in place: a copy into the optional reads as uninitialised to g++ 12
            std::optional<AppointmentReminderCopy> copy(std::in_place);
            copy->subject = QStringLiteral("Appointment reminder");
            copy->noteFor = [](const QDateTime &start) {
                return QStringLiteral("Visit ") + start.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            };
            return copy;
        };
    }

    Appointment saved(const QString &id)
    {
        const auto all = test::run(appointments->getAppointmentsForPatient(QStringLiteral("p1")));
        const auto other = test::run(appointments->getAppointmentsForPatient(QStringLiteral("p2")));
        for (const auto &list : {all, other})
            for (const Appointment &a : list)
                if (a.id == id)
                    return a;
        ADD_FAILURE() << "no appointment " << id.toStdString();
        return {};
    }
    Appointment book(const QString &id, const QDateTime &start, const QString &patient = QStringLiteral("p1"))
    {
        Appointment a;
        a.id = id;
        a.patientId = patient;
        a.startTime = start;
        a.endTime = start.addSecs(1800);
        a.operatoryId = QStringLiteral("op1");
        a.status = QStringLiteral("scheduled");
        a.confirmationStatus = QStringLiteral("unconfirmed");
        a.createdAt = clock.now();
        test::run(appointments->saveAppointment(a));
        return saved(id);
    }
    void remindOf(const Appointment &a, bool email = false)
    {
        test::run(automation->forAppointment(a, email, lead, QStringLiteral(" sara@example.com "),
                                             QStringLiteral("  Sara Karimi ")));
    }
    QList<Reminder> of(const QString &patient = QStringLiteral("p1"))
    {
        auto all = test::run(reminders->getRemindersForPatient(patient));
        std::sort(all.begin(), all.end(), [](const Reminder &a, const Reminder &b) { return a.id < b.id; });
        return all;
    }
    Reminder byId(const QString &id)
    {
        for (const Reminder &r : of())
            if (r.id == id)
                return r;
        ADD_FAILURE() << "no reminder " << id.toStdString();
        return {};
    }
    bool armed(const Reminder &r) const { return facility->scheduled.contains(r.notificationId()); }
};

QDateTime local(int y, int m, int d, int h, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

} // namespace

// Saturday 2 January 2027, 08:00 in Tehran; the clinic works Saturday to Wednesday where a case says so.
TEST(ReminderAutomation, AVisitsReminderFallsDueOnTheLeadDayMovedBackToAWorkingDay)
{
    test::LocalZone zone("Asia/Tehran");
    const QList<int> satToWed{6, 7, 1, 2, 3};
    struct Case {
        const char *what;
        int lead;
        std::optional<QList<int>> workingDays; // none: no test installed
        QDateTime start;
        std::optional<QDateTime> due;
    };
    const QDateTime now = local(2027, 1, 2, 8);
    const std::vector<Case> cases{
        {"Saturday visit, Friday and Thursday skipped", 1, satToWed, local(2027, 1, 9, 10), local(2027, 1, 6, 10)},
        {"lead 0 on a closed Friday stays on the day", 0, satToWed, local(2027, 1, 8, 10), local(2027, 1, 8, 10)},
        {"no test installed", 1, std::nullopt, local(2027, 1, 9, 10), local(2027, 1, 8, 10)},
        {"an empty list is every day", 1, QList<int>{}, local(2027, 1, 9, 10), local(2027, 1, 8, 10)},
        {"a visit in 2 hours: in five minutes", 1, satToWed, now.addSecs(7200), now.addSecs(300)},
        {"a visit in 3 minutes: none", 1, satToWed, now.addSecs(180), std::nullopt},
        {"a visit in the past: none", 1, satToWed, now.addSecs(-3600), std::nullopt},
    };
    for (const Case &c : cases) {
        AutomationWorld w(now);
        w.lead = c.lead;
        if (c.workingDays)
            w.worksOn(*c.workingDays);
        w.remindOf(w.book(QStringLiteral("a1"), c.start));
        const auto reminders = w.of();
        if (!c.due) {
            EXPECT_TRUE(reminders.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(reminders.size(), 1) << c.what;
        EXPECT_EQ(reminders[0].dueDate, *c.due) << c.what << " got " << reminders[0].dueDate.toString().toStdString();
        EXPECT_EQ(reminders[0].title, QStringLiteral("Sara Karimi")) << c.what;
        EXPECT_EQ(reminders[0].type, ReminderType::appointment) << c.what;
        EXPECT_EQ(reminders[0].relatedId, QStringLiteral("a1")) << c.what;
        EXPECT_EQ(reminders[0].status, QStringLiteral("pending")) << c.what;
        EXPECT_TRUE(w.armed(reminders[0])) << c.what;
    }
}

TEST(ReminderAutomation, AVisitThatIsOffInEitherStatusColumnGetsNoReminder)
{
    test::LocalZone zone("Asia/Tehran");
    const QStringList off{"cancelled", "no_show", "arrived", "in_chair", "completed", "checked_out"};
    const QStringList legacyOff{"Cancelled", "No-Show", "Arrived", "Seated", "Completed", "Checked Out"};
    AutomationWorld w(local(2027, 1, 2, 8));
    Appointment a;
    a.id = QStringLiteral("a1");
    a.patientId = QStringLiteral("p1");
    a.startTime = local(2027, 1, 9, 10);
    for (const QString &status : off) {
        a.visitStatus = status;
        a.status = QStringLiteral("Scheduled");
        w.remindOf(a);
        EXPECT_TRUE(w.of().isEmpty()) << status.toStdString();
    }
    for (const QString &status : legacyOff) {
        a.visitStatus = QStringLiteral("scheduled");
        a.status = status;
        EXPECT_TRUE(ReminderAutomation::isOff(a)) << status.toStdString();
        w.remindOf(a);
        EXPECT_TRUE(w.of().isEmpty()) << status.toStdString();
    }
}

TEST(ReminderAutomation, AVisitHasOneReminderPerChannelThatIsNeverRecreated)
{
    test::LocalZone zone("Asia/Tehran");
    AutomationWorld w(local(2027, 1, 2, 8));
    const Appointment a = w.book(QStringLiteral("a1"), local(2027, 1, 9, 10));

    // without a copy no e-mail reminder
    w.remindOf(a, true);
    ASSERT_EQ(w.of().size(), 1);

    AutomationWorld::installCopy();
    w.remindOf(a, true);
    w.remindOf(a, true);
    auto all = w.of();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].channel, QStringLiteral("email"));
    EXPECT_EQ(all[1].title, QStringLiteral("Appointment reminder"));
    EXPECT_EQ(all[1].note, QStringLiteral("Visit 2027-01-09 10:00"));
    EXPECT_EQ(all[1].dueDate, all[0].dueDate);

    // a dismissed or done reminder blocks its channel
    test::run(w.reminders->updateStatus(QStringLiteral("r1"), QStringLiteral("dismissed")));
    test::run(w.reminders->updateStatus(QStringLiteral("r2"), QStringLiteral("done")));
    w.remindOf(a, true);
    EXPECT_EQ(w.of().size(), 2);

    // a blank address or e-mail not wanted: notification only
    const Appointment b = w.book(QStringLiteral("a2"), local(2027, 1, 9, 11));
    test::run(w.automation->forAppointment(b, true, 1, QStringLiteral("  "), std::nullopt));
    const Appointment c = w.book(QStringLiteral("a3"), local(2027, 1, 9, 12));
    test::run(w.automation->forAppointment(c, false, 1, QStringLiteral("sara@example.com"), std::nullopt));
    all = w.of();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[2].channel, QStringLiteral("notification"));
    EXPECT_EQ(all[2].title, QString());
    EXPECT_EQ(all[3].channel, QStringLiteral("notification"));
}

TEST(ReminderAutomation, TwoRequestsForOneVisitStartedTogetherCreateOneReminderPerChannel)
{
    test::LocalZone zone("Asia/Tehran");
    AutomationWorld w(local(2027, 1, 2, 8));
    AutomationWorld::installCopy();
    const Appointment a = w.book(QStringLiteral("a1"), local(2027, 1, 9, 10));
    auto first = w.automation->forAppointment(a, true, 1, QStringLiteral("sara@example.com"), std::nullopt);
    auto second = w.automation->forAppointment(a, true, 1, QStringLiteral("sara@example.com"), std::nullopt);
    test::run(std::move(first));
    test::run(std::move(second));
    const auto all = w.of();
    ASSERT_EQ(all.size(), 2);
    EXPECT_NE(all[0].channel, all[1].channel);
}

TEST(ReminderAutomation, CancellingHoldsTheRemindersAndRestoringReArmsThemAtTheCurrentStart)
{
    test::LocalZone zone("Asia/Tehran");
    AutomationWorld w(local(2027, 1, 2, 8));
    AutomationWorld::installCopy();
    w.remindOf(w.book(QStringLiteral("a1"), local(2027, 1, 9, 10)), true);
    const Reminder alarm = w.byId(QStringLiteral("r1"));
    ASSERT_TRUE(w.armed(alarm));

    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("cancelled")));
    for (const Reminder &r : w.of())
        EXPECT_EQ(r.status, QStringLiteral("on_hold")) << r.id.toStdString();
    EXPECT_TRUE(w.facility->cancelled.contains(alarm.notificationId()));
    EXPECT_FALSE(w.armed(alarm));

    // moved while cancelled: still held
    Appointment moved = w.saved(QStringLiteral("a1"));
    moved.startTime = local(2027, 1, 12, 15);
    moved.status = QStringLiteral("cancelled");
    test::run(w.appointments->saveAppointment(moved));
    EXPECT_EQ(w.byId(QStringLiteral("r1")).status, QStringLiteral("on_hold"));

    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("scheduled")));
    const auto all = w.of();
    ASSERT_EQ(all.size(), 2);
    for (const Reminder &r : all) {
        EXPECT_EQ(r.status, QStringLiteral("pending")) << r.id.toStdString();
        EXPECT_EQ(r.dueDate, local(2027, 1, 11, 15)) << r.id.toStdString();
    }
    EXPECT_EQ(all[1].note, QStringLiteral("Visit 2027-01-12 15:00"));
    EXPECT_TRUE(w.armed(all[0]));
    EXPECT_EQ(w.facility->scheduled.value(all[0].notificationId()).at, local(2027, 1, 11, 15));
}

TEST(ReminderAutomation, AnotherPatientHoldsTheOldOnesAndDeletionDismissesPendingAndHeld)
{
    test::LocalZone zone("Asia/Tehran");
    AutomationWorld w(local(2027, 1, 2, 8));
    w.remindOf(w.book(QStringLiteral("a1"), local(2027, 1, 9, 10)));
    w.remindOf(w.book(QStringLiteral("a2"), local(2027, 1, 9, 11)));

    Appointment a1 = w.saved(QStringLiteral("a1"));
    a1.patientId = QStringLiteral("p2");
    test::run(w.appointments->saveAppointment(a1));
    EXPECT_EQ(w.byId(QStringLiteral("r1")).status, QStringLiteral("on_hold"));
    EXPECT_EQ(w.byId(QStringLiteral("r2")).status, QStringLiteral("pending"));

    // a2: one pending, one held after a done reminder is left alone
    test::run(w.reminders->updateStatus(QStringLiteral("r2"), QStringLiteral("on_hold")));
    Reminder done = w.byId(QStringLiteral("r2"));
    done.id = QStringLiteral("r9");
    done.channel = QStringLiteral("email");
    done.status = QStringLiteral("done");
    test::run(w.reminders->saveReminder(done));
    test::run(w.appointments->deleteAppointment(QStringLiteral("a2")));
    EXPECT_EQ(w.byId(QStringLiteral("r2")).status, QStringLiteral("dismissed"));
    EXPECT_EQ(w.byId(QStringLiteral("r9")).status, QStringLiteral("done"));
    EXPECT_EQ(w.byId(QStringLiteral("r1")).status, QStringLiteral("on_hold"));
}

TEST(ReminderAutomation, AMovedVisitReTimesItsRemindersAndAnEmailAlreadyDueKeepsItsTimeOnlyWhenStillRight)
{
    test::LocalZone zone("Asia/Tehran");
    struct Case {
        const char *what;
        QDateTime newStart;
        bool keepsEmailDue;
    };
    // the reminders of a Saturday 10:00 visit fall on Wednesday 10:00; it is Wednesday 11:00 when the visit moves
    const std::vector<Case> cases{
        {"the new exact lead time is the old one", local(2027, 1, 7, 10), true},
        {"the note is the same (seconds moved)", local(2027, 1, 9, 10, 0, 40), true},
        {"neither", local(2027, 1, 10, 16), false},
    };
    for (const Case &c : cases) {
        AutomationWorld w(local(2027, 1, 2, 8));
        w.worksOn({6, 7, 1, 2, 3});
        AutomationWorld::installCopy();
        w.remindOf(w.book(QStringLiteral("a1"), local(2027, 1, 9, 10)), true);
        ASSERT_EQ(w.byId(QStringLiteral("r2")).dueDate, local(2027, 1, 6, 10)) << c.what;
        w.clock.setNow(local(2027, 1, 6, 11).toUTC());

        Appointment moved = w.saved(QStringLiteral("a1"));
        moved.startTime = c.newStart;
        test::run(w.appointments->saveAppointment(moved));
        const std::optional<QDateTime> due =
            ReminderAutomation::appointmentDue(c.newStart, 1, local(2027, 1, 6, 11), ReminderAutomation::workingDayTest);
        ASSERT_TRUE(due) << c.what;
        const Reminder alarm = w.byId(QStringLiteral("r1"));
        const Reminder email = w.byId(QStringLiteral("r2"));
        EXPECT_EQ(alarm.dueDate, *due) << c.what;
        EXPECT_TRUE(w.armed(alarm)) << c.what;
        EXPECT_EQ(email.dueDate, c.keepsEmailDue ? local(2027, 1, 6, 10) : *due) << c.what;
        EXPECT_EQ(email.note, QStringLiteral("Visit ") + c.newStart.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
            << c.what;
        EXPECT_EQ(email.status, QStringLiteral("pending")) << c.what;
    }
}

TEST(ReminderAutomation, AMoveThatLeavesNoDueTimeHoldsTheReminders)
{
    test::LocalZone zone("Asia/Tehran");
    AutomationWorld w(local(2027, 1, 2, 8));
    w.remindOf(w.book(QStringLiteral("a1"), local(2027, 1, 9, 10)));
    Appointment moved = w.saved(QStringLiteral("a1"));
    moved.startTime = local(2027, 1, 2, 8, 2); // two minutes ahead
    test::run(w.appointments->saveAppointment(moved));
    EXPECT_EQ(w.byId(QStringLiteral("r1")).status, QStringLiteral("on_hold"));
    EXPECT_FALSE(w.armed(w.byId(QStringLiteral("r1"))));
}

TEST(ReminderAutomation, WorkingDayShiftKeepsTheWallClockAcrossADaylightSavingChange)
{
    test::LocalZone zone("Europe/Berlin");
    // Monday 29 March 2027 09:15:30.250, the day after the clocks went forward; only Friday is worked
    const QDateTime monday(QDate(2027, 3, 29), QTime(9, 15, 30, 250));
    const WorkingDayTest fridays = [](int d) { return d == 5; };
    const WorkingDayTest weekdays = [](int d) { return d <= 5; };
    EXPECT_EQ(ReminderAutomation::onAWorkingDay(monday, fridays), QDateTime(QDate(2027, 3, 26), QTime(9, 15, 30, 250)));
    EXPECT_EQ(ReminderAutomation::onAWorkingDay(monday, {}), monday);
    EXPECT_EQ(ReminderAutomation::onAWorkingDay(monday, [](int) { return false; }), monday); // none in a week
    // the visit's own day counts as worked
    EXPECT_EQ(ReminderAutomation::onAWorkingDay(
                  monday, [](int) { return false; }, monday.addSecs(3600)),
              monday);
    // the coverage day: 30 calendar days back at the hour, rolling over the month
    EXPECT_EQ(ReminderAutomation::coverageReminderDue(QDateTime(QDate(2027, 4, 27), QTime(15, 0)), 8, 30),
              QDateTime(QDate(2027, 3, 28), QTime(8, 0)));
    EXPECT_EQ(ReminderAutomation::coverageReminderDue(QDateTime(QDate(2027, 4, 27), QTime(15, 0)), 30, 30, weekdays),
              QDateTime(QDate(2027, 3, 26), QTime(23, 0)));
}

namespace {

PatientCoverage coverage(const std::optional<QDateTime> &expiry, bool active = true)
{
    PatientCoverage c;
    c.id = QStringLiteral("cov1");
    c.patientId = QStringLiteral("p1");
    c.payerId = QStringLiteral("payer1");
    c.expiryDate = expiry;
    c.active = active;
    return c;
}

} // namespace

TEST(ReminderAutomation, ACoverageReminderFollowsItsExpiry)
{
    test::LocalZone zone("Asia/Tehran");
    AutomationWorld w(local(2027, 1, 2, 8));
    w.worksOn({6, 7, 1, 2, 3});

    // 7 March minus 30 days is Friday 5 February: moved back to Wednesday
    const PatientCoverage first = coverage(local(2027, 3, 7, 0));
    test::run(w.automation->forCoverageExpiry(first, 8, std::nullopt, QStringLiteral("Insurance expires")));
    auto all = w.of();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].dueDate, local(2027, 2, 3, 8));
    EXPECT_EQ(all[0].type, ReminderType::custom);
    EXPECT_EQ(all[0].relatedId, QStringLiteral("cov1"));
    EXPECT_EQ(all[0].note, std::nullopt);
    EXPECT_TRUE(w.armed(all[0]));

    // same expiry: retitled in place and re-armed
    w.facility->cancelled.clear();
    test::run(w.automation->forCoverageExpiry(first, 8, first, QStringLiteral("Coverage ends")));
    all = w.of();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].id, QStringLiteral("r1"));
    EXPECT_EQ(all[0].title, QStringLiteral("Coverage ends"));
    EXPECT_EQ(w.facility->cancelled, QList<int>{all[0].notificationId()});
    EXPECT_TRUE(w.armed(all[0]));

    // a changed expiry replaces it
    const PatientCoverage later = coverage(local(2027, 6, 1, 0));
    test::run(w.automation->forCoverageExpiry(later, 8, first, QStringLiteral("Coverage ends")));
    all = w.of();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].id, QStringLiteral("r2"));
    EXPECT_EQ(all[0].dueDate, local(2027, 5, 2, 8)); // a Sunday, worked
    EXPECT_TRUE(w.armed(all[0]));
    EXPECT_FALSE(w.facility->scheduled.contains(reminderNotificationId(QStringLiteral("r1"))));

    // inactive, then without an expiry: nothing left
    test::run(w.automation->forCoverageExpiry(coverage(local(2027, 6, 1, 0), false), 8, later, QStringLiteral("x")));
    EXPECT_TRUE(w.of().isEmpty());
    EXPECT_FALSE(w.facility->scheduled.contains(reminderNotificationId(QStringLiteral("r2"))));
    test::run(w.automation->forCoverageExpiry(later, 8, std::nullopt, QStringLiteral("x")));
    ASSERT_EQ(w.of().size(), 1);
    test::run(w.automation->forCoverageExpiry(coverage(std::nullopt), 8, later, QStringLiteral("x")));
    EXPECT_TRUE(w.of().isEmpty());
}

TEST(ReminderAutomation, ACoverageExpiringSoonIsRemindedInFiveMinutesAndKeptByAReSave)
{
    test::LocalZone zone("Asia/Tehran");
    const QDateTime now = local(2027, 1, 2, 8);
    for (const QDateTime &expiry : {local(2027, 1, 12, 0), local(2026, 12, 20, 0)}) {
        AutomationWorld w(now);
        const PatientCoverage c = coverage(expiry);
        test::run(w.automation->forCoverageExpiry(c, 8, std::nullopt, QStringLiteral("Insurance expires")));
        ASSERT_EQ(w.of().size(), 1);
        EXPECT_EQ(w.of()[0].dueDate, now.addSecs(300));
        w.clock.advance(std::chrono::minutes(1));
        test::run(w.automation->forCoverageExpiry(c, 8, c, QStringLiteral("Insurance expires")));
        ASSERT_EQ(w.of().size(), 1);
        EXPECT_EQ(w.of()[0].id, QStringLiteral("r1"));
    }
}

TEST(ReminderAutomation, TheEmailTemplateHoldsItsKeysInOrderAndOnlyWhenGiven)
{
    const json::Object full =
        reminderEmailTemplate(ReminderType::appointment, QStringLiteral("  See you soon "), QStringLiteral(" Sara "),
                              QDateTime(QDate(2027, 1, 9), QTime(6, 30), Qt::UTC));
    EXPECT_EQ(full.keys(), (QStringList{"kind", "message", "patientName", "startTime"}));
    EXPECT_EQ(full[QStringLiteral("kind")].toString(), QStringLiteral("appointment"));
    EXPECT_EQ(full[QStringLiteral("message")].toString(), QStringLiteral("See you soon"));
    EXPECT_EQ(full[QStringLiteral("patientName")].toString(), QStringLiteral("Sara"));
    EXPECT_EQ(full[QStringLiteral("startTime")].toString(), QStringLiteral("2027-01-09T06:30:00.000Z"));

    const json::Object bare = reminderEmailTemplate(ReminderType::labCase, QStringLiteral("Ready"), QStringLiteral("  "));
    EXPECT_EQ(bare.keys(), (QStringList{"kind", "message"}));
    EXPECT_EQ(bare[QStringLiteral("kind")].toString(), QStringLiteral("labCase"));
}
