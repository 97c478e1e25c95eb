#include "analytics_fixture.h"

using namespace orvik;
using test::local;

namespace {

const QDateTime kNow = test::local(2027, 1, 20, 9, 0);

template <class Row>
QStringList patientsOf(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << r.patientId;
    return out;
}

void plan(test::AnalyticsWorld &w, const QString &id, const QString &patient, test::Values more = {})
{
    db::Companion row(db::treatmentPlansTable());
    row.set(QStringLiteral("clinic_id"), QStringLiteral("c1"));
    row.set(QStringLiteral("updated_at"), w.written);
    row.set(QStringLiteral("created_at"), w.written);
    row.set(QStringLiteral("id"), id);
    row.set(QStringLiteral("patient_id"), patient);
    row.set(QStringLiteral("plan_date"), w.written);
    for (const auto &[column, value] : more)
        row.set(column, value);
    test::run(w.db->insert(row));
}

void item(test::AnalyticsWorld &w, const QString &id, const QString &planId, double fee, const QString &acceptance,
          int visitNumber, const QString &status = QStringLiteral("Planned"))
{
    w.put(db::treatmentPlanItemsTable(), {{QStringLiteral("id"), id},
                                          {QStringLiteral("plan_id"), planId},
                                          {QStringLiteral("procedure_code"), QStringLiteral("D2391")},
                                          {QStringLiteral("description"), QStringLiteral("Composite")},
                                          {QStringLiteral("fee"), fee},
                                          {QStringLiteral("status"), status},
                                          {QStringLiteral("acceptance"), acceptance},
                                          {QStringLiteral("visit_number"), visitNumber}});
}

} // namespace

TEST(MoneyWorklists, OverdueBalancesSumTheLiveLedgerOfLivePatients)
{
    test::AnalyticsWorld w(kNow);
    const QDateTime day = local(2026, 12, 1);
    w.patient(QStringLiteral("cent"), QStringLiteral("A"), QStringLiteral("Cent"));
    w.patient(QStringLiteral("over"), QStringLiteral("B"), QStringLiteral("Over"));
    w.patient(QStringLiteral("archived"), QStringLiteral("C"), QStringLiteral("Archived"),
              {{QStringLiteral("status"), QStringLiteral("archived")}});
    w.patient(QStringLiteral("deleted"), QStringLiteral("D"), QStringLiteral("Deleted"), {{QStringLiteral("deleted"), true}});
    w.patient(QStringLiteral("paid"), QStringLiteral("E"), QStringLiteral("Paid"));
    w.patient(QStringLiteral("mixed"), QStringLiteral("F"), QStringLiteral("Mixed"));
    w.ledger(QStringLiteral("l1"), QStringLiteral("cent"), QStringLiteral("Charge"), 0.01, day);
    w.ledger(QStringLiteral("l2"), QStringLiteral("over"), QStringLiteral("Charge"), 0.011, day);
    w.ledger(QStringLiteral("l3"), QStringLiteral("archived"), QStringLiteral("Charge"), 50, day);
    w.ledger(QStringLiteral("l4"), QStringLiteral("deleted"), QStringLiteral("Charge"), 80, day);
    w.ledger(QStringLiteral("l5"), QStringLiteral("paid"), QStringLiteral("Payment"), 20, day);
    w.ledger(QStringLiteral("l6"), QStringLiteral("mixed"), QStringLiteral("Charge"), 100, day);
    w.ledger(QStringLiteral("l7"), QStringLiteral("mixed"), QStringLiteral("Payment"), 30, day);
    w.ledger(QStringLiteral("l8"), QStringLiteral("mixed"), QStringLiteral("Payment"), 50, day, {{QStringLiteral("deleted"), true}});

    const auto due = w.wait(w.operations.overdueBalances());
    EXPECT_EQ(patientsOf(due), (QStringList{QStringLiteral("mixed"), QStringLiteral("archived"), QStringLiteral("over")}));
    EXPECT_DOUBLE_EQ(due[0].amount, 70);
    EXPECT_EQ(due[0].patientName, QStringLiteral("F Mixed"));
    EXPECT_DOUBLE_EQ(due[2].amount, 0.011);
}

TEST(MoneyWorklists, PastDueBalancesAgeTheOpenChargesWithoutCancellingPairs)
{
    test::AnalyticsWorld w(kNow);
    w.config.overdueBalanceDays = 60;
    w.patient(QStringLiteral("old"), QStringLiteral("Old"), QStringLiteral("Debt"));
    w.patient(QStringLiteral("new"), QStringLiteral("New"), QStringLiteral("Debt"));
    w.patient(QStringLiteral("voided"), QStringLiteral("Void"), QStringLiteral("Ed"));
    w.ledger(QStringLiteral("o1"), QStringLiteral("old"), QStringLiteral("Charge"), 100, kNow.addDays(-90));
    w.ledger(QStringLiteral("o2"), QStringLiteral("old"), QStringLiteral("Payment"), 20, kNow.addDays(-5));
    w.ledger(QStringLiteral("n1"), QStringLiteral("new"), QStringLiteral("Charge"), 50, kNow.addDays(-10));
    w.ledger(QStringLiteral("v1"), QStringLiteral("voided"), QStringLiteral("Charge"), 40, kNow.addDays(-100));
    w.ledger(QStringLiteral("v2"), QStringLiteral("voided"), QStringLiteral("Charge"), 15, kNow.addDays(-100));
    w.ledger(QStringLiteral("rev-v1"), QStringLiteral("voided"), QStringLiteral("Adjustment"), 40, kNow.addDays(-99));

    const auto due = w.wait(w.operations.pastDueBalances(kNow));
    ASSERT_EQ(patientsOf(due), (QStringList{QStringLiteral("old"), QStringLiteral("voided")}));
    EXPECT_DOUBLE_EQ(due[0].amount, 80);
    EXPECT_DOUBLE_EQ(due[1].amount, 15);

    const auto recent = w.wait(w.operations.pastDueBalances(kNow, 7));
    EXPECT_EQ(patientsOf(recent), (QStringList{QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("voided")}));
}

TEST(MoneyWorklists, UnscheduledTreatmentCountsPlannedItemsNotBookedOnALiveVisit)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Reza"), QStringLiteral("Karimi"));
    w.patient(QStringLiteral("p3"), QStringLiteral("Old"), QStringLiteral("Chart"), {{QStringLiteral("status"), QStringLiteral("archived")}});
    w.patient(QStringLiteral("p4"), QStringLiteral("Guar"), QStringLiteral("Antor"), {{QStringLiteral("status"), QStringLiteral("non_patient")}});
    plan(w, QStringLiteral("pl1"), QStringLiteral("p1"));
    item(w, QStringLiteral("i1"), QStringLiteral("pl1"), 100, QStringLiteral("Accepted"), 1);
    item(w, QStringLiteral("i2"), QStringLiteral("pl1"), 50, QStringLiteral("accepted"), 2); // undecided
    item(w, QStringLiteral("i3"), QStringLiteral("pl1"), 70, QStringLiteral("Declined"), 2);
    item(w, QStringLiteral("i4"), QStringLiteral("pl1"), 30, QStringLiteral("Undecided"), 3); // booked, scheduled
    item(w, QStringLiteral("i5"), QStringLiteral("pl1"), 20, QStringLiteral("Undecided"), 4); // booked, cancelled
    item(w, QStringLiteral("i6"), QStringLiteral("pl1"), 25, QStringLiteral("Undecided"), 5); // booked, arrived
    item(w, QStringLiteral("i7"), QStringLiteral("pl1"), 90, QStringLiteral("Accepted"), 1, QStringLiteral("Completed"));
    item(w, QStringLiteral("i8"), QStringLiteral("pl1"), 15, QStringLiteral("Undecided"), 6); // booked, no-show
    w.visit(QStringLiteral("v3"), QStringLiteral("p1"), local(2027, 2, 1, 9, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("plan_id"), QStringLiteral("pl1")}, {QStringLiteral("visit_number"), 3}});
    w.visit(QStringLiteral("v4"), QStringLiteral("p1"), local(2027, 2, 2, 9, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("plan_id"), QStringLiteral("pl1")}, {QStringLiteral("visit_number"), 4},
             {QStringLiteral("visit_status"), QStringLiteral("cancelled")}});
    w.visit(QStringLiteral("v5"), QStringLiteral("p1"), local(2027, 1, 20, 8, 0), QStringLiteral("Arrived"),
            {{QStringLiteral("plan_id"), QStringLiteral("pl1")}, {QStringLiteral("visit_number"), 5},
             {QStringLiteral("visit_status"), QStringLiteral("arrived")}});
    w.visit(QStringLiteral("v6"), QStringLiteral("p1"), local(2027, 1, 10, 8, 0), QStringLiteral("No-Show"),
            {{QStringLiteral("plan_id"), QStringLiteral("pl1")}, {QStringLiteral("visit_number"), 6},
             {QStringLiteral("visit_status"), QStringLiteral("no_show")}});
    plan(w, QStringLiteral("pl2"), QStringLiteral("p2"), {{QStringLiteral("deleted"), true}});
    item(w, QStringLiteral("j1"), QStringLiteral("pl2"), 400, QStringLiteral("Accepted"), 1);
    plan(w, QStringLiteral("pl3"), QStringLiteral("p3"));
    item(w, QStringLiteral("k1"), QStringLiteral("pl3"), 400, QStringLiteral("Accepted"), 1);
    plan(w, QStringLiteral("pl4"), QStringLiteral("p4"));
    item(w, QStringLiteral("m1"), QStringLiteral("pl4"), 400, QStringLiteral("Accepted"), 1);
    plan(w, QStringLiteral("pl5"), QStringLiteral("p2"));
    item(w, QStringLiteral("n1"), QStringLiteral("pl5"), 300, QStringLiteral("Undecided"), 1);

    const auto backlog = w.wait(w.operations.unscheduledTreatment());
    ASSERT_EQ(patientsOf(backlog), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
    EXPECT_DOUBLE_EQ(backlog[0].value, 100 + 50 + 20 + 15);
    EXPECT_DOUBLE_EQ(backlog[0].acceptedValue, 100);
    EXPECT_EQ(backlog[0].acceptedPlans, 1);
    EXPECT_DOUBLE_EQ(backlog[1].value, 300);
    EXPECT_EQ(backlog[1].acceptedPlans, 0);
}

TEST(MoneyWorklists, RecallsDueAreChasedByARecentPendingReminder)
{
    test::AnalyticsWorld w(kNow);
    w.config.recallIntervalMonths = 6;
    const QDateTime last = local(2026, 6, 10, 10, 0);
    const QDateTime due = local(2026, 12, 10, 10, 0);
    int n = 0;
    auto patient = [&](const char *id, const char *status = "active") {
        w.patient(QString::fromLatin1(id), QStringLiteral("N"), QString::fromLatin1(id),
                  {{QStringLiteral("status"), QString::fromLatin1(status)}});
        w.visit(QStringLiteral("v%1").arg(++n), QString::fromLatin1(id), last, QStringLiteral("Completed"));
    };
    auto reminder = [&](const char *patientId, const QDateTime &at, const char *status = "pending", bool deleted = false) {
        w.put(db::remindersTable(), {{QStringLiteral("id"), QStringLiteral("r%1").arg(++n)},
                                     {QStringLiteral("patient_id"), QString::fromLatin1(patientId)},
                                     {QStringLiteral("type"), QStringLiteral("recall")},
                                     {QStringLiteral("title"), QStringLiteral("Recall")},
                                     {QStringLiteral("due_date"), at},
                                     {QStringLiteral("status"), QString::fromLatin1(status)},
                                     {QStringLiteral("deleted"), deleted}});
    };
    patient("exact");
    reminder("exact", due.addDays(-14));
    patient("early");
    reminder("early", due.addDays(-14).addSecs(-60));
    patient("sent");
    reminder("sent", due, "sent");
    reminder("sent", due, "pending", true);
    patient("resting", "inactive");
    patient("booked");
    w.visit(QStringLiteral("ahead"), QStringLiteral("booked"), local(2027, 2, 1, 9, 0));

    const auto recalls = w.wait(w.operations.recallsDue(false, kNow));
    ASSERT_EQ(patientsOf(recalls), (QStringList{QStringLiteral("exact"), QStringLiteral("early"), QStringLiteral("sent")}));
    EXPECT_EQ(recalls[0].due, due);
    EXPECT_EQ(recalls[0].lastVisit, last);
    EXPECT_TRUE(recalls[0].chasing);
    EXPECT_FALSE(recalls[1].chasing);
    EXPECT_FALSE(recalls[2].chasing);

    EXPECT_EQ(w.wait(w.operations.recallsDue(true, kNow)).size(), 4);
}

TEST(MoneyWorklists, ReactivationLeavesOutPatientsWithABookingAhead)
{
    test::AnalyticsWorld w(kNow);
    w.clock.setNow(kNow.toUTC());
    w.patient(QStringLiteral("lapsed"), QStringLiteral("Lapsed"), QStringLiteral("One"));
    w.patient(QStringLiteral("booked"), QStringLiteral("Booked"), QStringLiteral("Two"));
    w.patient(QStringLiteral("resting"), QStringLiteral("Resting"), QStringLiteral("Three"),
              {{QStringLiteral("status"), QStringLiteral("inactive")}});
    plan(w, QStringLiteral("pl1"), QStringLiteral("lapsed"));
    item(w, QStringLiteral("i1"), QStringLiteral("pl1"), 200, QStringLiteral("Accepted"), 1);
    plan(w, QStringLiteral("pl2"), QStringLiteral("booked"));
    item(w, QStringLiteral("i2"), QStringLiteral("pl2"), 500, QStringLiteral("Accepted"), 1);
    w.ledger(QStringLiteral("l1"), QStringLiteral("booked"), QStringLiteral("Charge"), 900, kNow.addDays(-200));
    w.visit(QStringLiteral("ahead"), QStringLiteral("booked"), local(2027, 3, 1, 9, 0));
    // The inactive patient's recall fell due 10 days ago.
    w.visit(QStringLiteral("done"), QStringLiteral("resting"), local(2026, 7, 10, 9, 0), QStringLiteral("Completed"));

    const auto candidates = w.wait(w.operations.reactivationCandidates());
    ASSERT_EQ(patientsOf(candidates), (QStringList{QStringLiteral("lapsed"), QStringLiteral("resting")}));
    EXPECT_DOUBLE_EQ(candidates[0].unscheduled, 200);
    // No catalogue fees: the lower quartile of the eligible patients' positive values, here the only one.
    EXPECT_DOUBLE_EQ(candidates[0].visitValue, 200);
    EXPECT_EQ(candidates[1].recall, 10);
    EXPECT_DOUBLE_EQ(candidates[1].visitValue, 200);

    // Without fees and without any positive value a recall visit is worth 100.
    w.remove(QStringLiteral("treatment_plans"), QStringLiteral("pl1"));
    const auto recallOnly = w.wait(w.operations.reactivationCandidates());
    ASSERT_EQ(patientsOf(recallOnly), (QStringList{QStringLiteral("resting")}));
    EXPECT_DOUBLE_EQ(recallOnly[0].visitValue, 100);

    // The clinic's fees of the check-up and the scaling win.
    w.config.procedureCatalog = ProcedureCatalog({}, {{QStringLiteral("D0120"), 30}, {QStringLiteral("D1110"), 45}});
    EXPECT_DOUBLE_EQ(w.wait(w.operations.reactivationCandidates())[0].visitValue, 75);
}
