#include "analytics_fixture.h"

using namespace orvik;
using test::local;

namespace {

const QDateTime kNow = test::local(2027, 1, 20, 9, 0); // a Wednesday, 30 Dey 1405

QStringList idsOf(const TodayBoard &board)
{
    QStringList out;
    for (const TodayAppointment &a : board.appointments)
        out << a.id;
    return out;
}

void reminder(test::AnalyticsWorld &w, const QString &id, const QDateTime &due, test::Values more = {})
{
    w.put(db::remindersTable(), {{QStringLiteral("id"), id},
                                 {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                 {QStringLiteral("title"), QStringLiteral("Call")},
                                 {QStringLiteral("due_date"), due}});
    for (const auto &[column, value] : more)
        test::run(w.db->execute(QStringLiteral("UPDATE reminders SET %1 = ? WHERE id = ?").arg(column),
                                {value, id}, {QStringLiteral("reminders")}));
}

} // namespace

TEST(TodayBoard, HoldsTheDayFromItsMidnightToTheNextWithStoredStatusesAndNames)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral(" Sara"), QStringLiteral("Ahmadi "));
    w.patient(QStringLiteral("p2"), QStringLiteral("Gone"), QStringLiteral("Patient"), {{QStringLiteral("deleted"), true}});
    w.put(db::providersTable(), {{QStringLiteral("id"), QStringLiteral("dr1")}, {QStringLiteral("name"), QStringLiteral("Dr. Rahimi")}});
    w.put(db::providersTable(), {{QStringLiteral("id"), QStringLiteral("dr2")},
                                 {QStringLiteral("name"), QStringLiteral("Dr. Left")},
                                 {QStringLiteral("deleted"), true}});
    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), local(2027, 1, 20), QStringLiteral("Scheduled"),
            {{QStringLiteral("provider_id"), QStringLiteral("dr1")}, {QStringLiteral("series_id"), QStringLiteral("s1")}});
    w.visit(QStringLiteral("a2"), QStringLiteral("p2"), local(2027, 1, 20, 10, 0), QStringLiteral("Cancelled"),
            {{QStringLiteral("provider_id"), QStringLiteral("dr2")}, {QStringLiteral("visit_status"), QStringLiteral("Cancelled")}});
    w.visit(QStringLiteral("a3"), QStringLiteral("p1"), local(2027, 1, 21));
    w.visit(QStringLiteral("a4"), QStringLiteral("p1"), local(2027, 1, 20, 23, 59), QStringLiteral("No-Show"));
    w.visit(QStringLiteral("a5"), QStringLiteral("p1"), local(2027, 1, 20, 11, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("deleted"), true}});

    const TodayBoard board = w.wait(w.operations.today(kNow));
    EXPECT_EQ(board.date, local(2027, 1, 20));
    EXPECT_EQ(idsOf(board), (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a4")}));
    EXPECT_EQ(board.appointments[0].patientName, QStringLiteral("Sara Ahmadi"));
    EXPECT_EQ(board.appointments[0].providerName, QStringLiteral("Dr. Rahimi"));
    EXPECT_EQ(board.appointments[0].seriesId, QStringLiteral("s1"));
    EXPECT_EQ(board.appointments[1].patientName, QStringLiteral("p2"));
    EXPECT_EQ(board.appointments[1].providerName, std::nullopt);
    EXPECT_EQ(board.appointments[1].visitStatus, QStringLiteral("Cancelled"));

    // The dashboard's count keeps its strict lower bound: the visit at midnight itself is not counted.
    const DashboardData figures = w.wait(w.analytics.compute(false));
    EXPECT_EQ(figures.appointmentsToday, 2);
}

TEST(TodayBoard, CountsRemindersRequestsAndLowStock)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p3"), QStringLiteral("Old"), QStringLiteral("Chart"), {{QStringLiteral("status"), QStringLiteral("archived")}});
    reminder(w, QStringLiteral("r1"), local(2027, 1, 20, 12, 0),
             {{QStringLiteral("channel"), QStringLiteral("email")}, {QStringLiteral("email_sent_at"), local(2027, 1, 19)}});
    reminder(w, QStringLiteral("r2"), local(2027, 1, 20, 12, 0), {{QStringLiteral("email_sent_at"), local(2027, 1, 19)}});
    reminder(w, QStringLiteral("r3"), local(2027, 1, 20, 8, 0));
    reminder(w, QStringLiteral("r4"), local(2027, 1, 21, 10, 0));
    reminder(w, QStringLiteral("r5"), local(2027, 1, 20, 8, 0), {{QStringLiteral("status"), QStringLiteral("done")}});
    reminder(w, QStringLiteral("r6"), local(2027, 1, 20, 12, 0), {{QStringLiteral("channel"), QStringLiteral("email")}});
    auto request = [&](const char *id, const char *patient, const char *priority, const char *status) {
        w.put(db::appointmentRequestsTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                               {QStringLiteral("patient_id"), QString::fromLatin1(patient)},
                                               {QStringLiteral("priority"), QString::fromLatin1(priority)},
                                               {QStringLiteral("status"), QString::fromLatin1(status)}});
    };
    request("q1", "p1", "urgent", "waiting");
    request("q2", "p3", "urgent", "waiting");
    request("q3", "", "normal", "waiting");
    request("q4", "p1", "urgent", "scheduled");
    auto item = [&](const char *id, int quantity, int level, bool deleted = false) {
        w.put(db::inventoryItemsTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                          {QStringLiteral("name"), QString::fromLatin1(id)},
                                          {QStringLiteral("quantity"), quantity},
                                          {QStringLiteral("reorder_level"), level},
                                          {QStringLiteral("deleted"), deleted}});
    };
    item("at-level", 5, 5);
    item("no-level", 0, 0);
    item("above", 6, 5);
    item("deleted", 0, 3, true);

    const TodayBoard board = w.wait(w.operations.today(kNow));
    EXPECT_EQ(board.remindersDueToday, 2); // r2 and the unsent e-mail r6
    EXPECT_EQ(board.overdueReminders, 1); // r3
    EXPECT_EQ(board.waitingRequests, 2);
    EXPECT_EQ(board.urgentRequests, 1);
    EXPECT_EQ(board.lowStockItems, 1);
    EXPECT_TRUE(board.appointments.isEmpty());
}

TEST(TodayBoard, BirthdaysFollowTheClinicCalendar)
{
    test::AnalyticsWorld w(kNow);
    // 19 February 2021 is 1 Esfand 1399: 30 days ahead on the Gregorian calendar, 31 on the Jalali one.
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"),
              {{QStringLiteral("date_of_birth"), local(2021, 2, 19)}});
    const std::pair<const char *, int> cases[] = {{"", 0}, {"fa", 0}, {"en", 1}};
    for (const auto &[locale, count] : cases) {
        w.config.defaultLocale = QString::fromLatin1(locale);
        EXPECT_EQ(w.wait(w.operations.today(kNow)).birthdaysSoon, count) << locale;
    }
}

TEST(TodayBoard, FamilyPoliciesReachTheHouseholdOnlyFromItsHead)
{
    test::AnalyticsWorld w(kNow);
    w.put(db::familiesTable(), {{QStringLiteral("id"), QStringLiteral("f1")},
                                {QStringLiteral("head_of_household_patient_id"), QStringLiteral("p1")}});
    w.put(db::familiesTable(), {{QStringLiteral("id"), QStringLiteral("f2")},
                                {QStringLiteral("head_of_household_patient_id"), QStringLiteral("p4")}});
    const std::pair<const char *, const char *> people[] = {{"p1", "f1"}, {"p2", "f1"}, {"p3", "f1"}, {"p4", "f2"},
                                                            {"p5", "f2"}, {"p6", ""},   {"p7", ""}};
    for (const auto &[id, family] : people) {
        w.patient(QString::fromLatin1(id), QStringLiteral("N"), QString::fromLatin1(id),
                  {{QStringLiteral("family_id"), *family ? QVariant(QString::fromLatin1(family)) : QVariant()}});
        if (QString::fromLatin1(id) != QStringLiteral("p4"))
            w.visit(QStringLiteral("a-") + QString::fromLatin1(id), QString::fromLatin1(id), local(2027, 1, 20, 10, 0));
    }
    auto coverage = [&](const char *id, const char *holder, bool family, const QVariant &expiry) {
        w.put(db::patientCoveragesTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                            {QStringLiteral("patient_id"), QString::fromLatin1(holder)},
                                            {QStringLiteral("payer_id"), QStringLiteral("dana")},
                                            {QStringLiteral("covers_family"), family},
                                            {QStringLiteral("expiry_date"), expiry}});
    };
    coverage("c1", "p2", true, QVariant()); // held by a member who is not the head
    coverage("c2", "p4", true, QVariant()); // held by the head, who is not on the schedule
    coverage("c3", "p6", false, local(2027, 1, 19, 23, 0));
    coverage("c4", "p7", false, local(2027, 1, 20));

    const TodayBoard board = w.wait(w.operations.today(kNow));
    QStringList badged = board.coverageBadges.keys();
    badged.sort();
    EXPECT_EQ(badged, (QStringList{QStringLiteral("p2"), QStringLiteral("p5"), QStringLiteral("p7")}));
    EXPECT_EQ(board.coverageBadges.value(QStringLiteral("p5")).coverage.id, QStringLiteral("c2"));
    // c3 ended yesterday but its holder comes today; c4 ends today.
    EXPECT_EQ(board.insuranceExpiring, 2);
}

TEST(TodayBoard, TagsAndCoveragesAreReadOnlyForTheDaysPatients)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.put(db::patientTagsTable(), {{QStringLiteral("id"), QStringLiteral("t1")},
                                   {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                   {QStringLiteral("label"), QStringLiteral("VIP")}});
    w.put(db::patientTagsTable(), {{QStringLiteral("id"), QStringLiteral("t2")},
                                   {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                   {QStringLiteral("label"), QStringLiteral("Diabetic")},
                                   {QStringLiteral("deleted"), true}});
    w.put(db::patientCoveragesTable(), {{QStringLiteral("id"), QStringLiteral("c1")},
                                        {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                        {QStringLiteral("payer_id"), QStringLiteral("dana")}});

    w.db->statements.clear();
    TodayBoard board = w.wait(w.operations.today(kNow));
    EXPECT_TRUE(board.tagsByPatient.isEmpty());
    EXPECT_TRUE(board.coverageBadges.isEmpty());
    EXPECT_EQ(w.db->count(QStringLiteral("patient_tags")), 0);
    EXPECT_EQ(w.db->count(QStringLiteral("payer_contracts")) + w.db->count(QStringLiteral("covers_family = 1")), 0);

    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), local(2027, 1, 20, 10, 0));
    board = w.wait(w.operations.today(kNow));
    ASSERT_EQ(board.tagsByPatient.value(QStringLiteral("p1")).size(), 1);
    EXPECT_EQ(board.tagsByPatient.value(QStringLiteral("p1")).first().label, QStringLiteral("VIP"));
    EXPECT_TRUE(board.coverageBadges.contains(QStringLiteral("p1")));
}

TEST(TodayBoard, WatchCollapsesChangesDuringABuildAndSurvivesAFailedOne)
{
    test::AnalyticsWorld w(kNow);
    w.clock.setNow(kNow.toUTC());
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    QList<TodayBoard> boards;
    int errors = 0;
    Subscription listening = w.operations.watchToday().listen([&](const TodayBoard &b) { boards << b; },
                                                              [&](std::exception_ptr) { ++errors; });
    // Two writes while the first build is still reading.
    auto first = w.db->execute(QStringLiteral("UPDATE patients SET first_name = 'S' WHERE id = 'p1'"), {},
                               {QStringLiteral("patients")});
    auto second = w.db->execute(QStringLiteral("UPDATE patients SET last_name = 'A' WHERE id = 'p1'"), {},
                                {QStringLiteral("patients")});
    ASSERT_TRUE(test::waitUntil([&] { return boards.size() >= 2; }));
    test::run(w.db->query(QStringLiteral("SELECT 1")));
    test::drainEvents();
    EXPECT_EQ(boards.size(), 2);
    EXPECT_EQ(w.db->count(QStringLiteral("FROM inventory_items")), 2);

    // A write elsewhere rebuilds nothing.
    w.ledger(QStringLiteral("l1"), QStringLiteral("p1"), QStringLiteral("Charge"), 10, kNow);
    test::drainEvents();
    EXPECT_EQ(boards.size(), 2);

    // A failed build is an error event; the next change brings a good board.
    w.db->failing = true;
    w.put(db::labCasesTable(), {{QStringLiteral("id"), QStringLiteral("l1")},
                                {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                {QStringLiteral("lab_name"), QStringLiteral("Arya")},
                                {QStringLiteral("sent_date"), kNow},
                                {QStringLiteral("expected_return_date"), kNow}});
    ASSERT_TRUE(test::waitUntil([&] { return errors == 1; }));
    w.db->failing = false;
    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), local(2027, 1, 20, 10, 0));
    ASSERT_TRUE(test::waitUntil([&] { return boards.size() == 3; }));
    EXPECT_EQ(boards.last().appointments.size(), 1);

    // After cancel a write builds nothing.
    listening.cancel();
    w.visit(QStringLiteral("a2"), QStringLiteral("p1"), local(2027, 1, 20, 11, 0));
    test::run(w.db->query(QStringLiteral("SELECT 1")));
    test::drainEvents();
    EXPECT_EQ(boards.size(), 3);
    EXPECT_EQ(errors, 1);
}
