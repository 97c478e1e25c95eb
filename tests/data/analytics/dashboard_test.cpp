#include "analytics_fixture.h"

using namespace orvik;
using test::local;

namespace {
const QDateTime kNow = test::local(2026, 12, 31, 16, 0); // the 31st after a 30-day month

QStringList idsOf(const QList<NewPatientRecord> &records)
{
    QStringList out;
    for (const auto &r : records)
        out << r.patientId;
    return out;
}
} // namespace

TEST(Dashboard, AnEmptyDatabaseGivesZerosAndSixEmptyMonths)
{
    test::AnalyticsWorld w(kNow);
    const DashboardData d = w.wait(w.analytics.compute(false));
    EXPECT_EQ(d.totalPatients, 0);
    EXPECT_EQ(d.newPatientsMtd, 0);
    EXPECT_EQ(d.appointmentsToday, 0);
    EXPECT_EQ(d.noShowRate, 0);
    EXPECT_EQ(d.productionMtd, 0);
    EXPECT_EQ(d.outstanding, 0);
    EXPECT_EQ(d.aging, ArAging{});
    EXPECT_EQ(d.acceptanceRate, 0);
    EXPECT_EQ(d.atLab, 0);
    EXPECT_EQ(d.recallsDue, std::nullopt);
    ASSERT_EQ(d.months.size(), 6);
    for (const MonthBucket &m : d.months) {
        EXPECT_EQ(m.production, 0);
        EXPECT_EQ(m.collections, 0);
    }
    EXPECT_EQ(d.months.first().month, 7);
    EXPECT_EQ(d.months.last().start, local(2026, 12, 1));
    EXPECT_EQ(w.wait(w.analytics.compute(false, true)).recallsDue, 0);
}

TEST(Dashboard, ReversalsRefundsAndAdjustmentsInTheMoneyFigures)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.ledger(QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("Charge"), 300, local(2026, 12, 5, 10, 0));
    w.ledger(QStringLiteral("rev-c1"), QStringLiteral("p1"), QStringLiteral("Adjustment"), 300, local(2026, 12, 6, 10, 0));
    w.ledger(QStringLiteral("c2"), QStringLiteral("p1"), QStringLiteral("Charge"), 200, local(2026, 12, 31, 9, 0));
    w.ledger(QStringLiteral("pay"), QStringLiteral("p1"), QStringLiteral("Payment"), 150, local(2026, 12, 10, 10, 0));
    w.ledger(QStringLiteral("refund"), QStringLiteral("p1"), QStringLiteral("Payment"), -40, local(2026, 12, 11, 10, 0));
    w.ledger(QStringLiteral("adj"), QStringLiteral("p1"), QStringLiteral("Adjustment"), 25, local(2026, 12, 12, 10, 0));
    w.ledger(QStringLiteral("nov"), QStringLiteral("p1"), QStringLiteral("Charge"), 80, local(2026, 11, 30, 18, 0));
    w.ledger(QStringLiteral("oct"), QStringLiteral("p1"), QStringLiteral("Charge"), 60, local(2026, 10, 31, 23, 0));

    DashboardData d = w.wait(w.analytics.compute(false));
    EXPECT_DOUBLE_EQ(d.productionMtd, 200);
    EXPECT_DOUBLE_EQ(d.collectionsMtd, 110);
    EXPECT_DOUBLE_EQ(d.productionToday, 200);
    // On the 31st after a 30-day month the prior window is the whole of November.
    EXPECT_DOUBLE_EQ(d.productionPriorMtd, 80);
    EXPECT_DOUBLE_EQ(d.months[5].production, 200);
    EXPECT_DOUBLE_EQ(d.months[4].production, 80);
    EXPECT_DOUBLE_EQ(d.months[3].production, 60);
    // Balance 300 + 200 + 80 + 60 - 300 - 150 + 40 - 25 = 205, all of it owed on charges.
    EXPECT_DOUBLE_EQ(d.outstanding, 205);

    w.remove(QStringLiteral("ledger_entries"), QStringLiteral("rev-c1"));
    d = w.wait(w.analytics.compute(false));
    EXPECT_DOUBLE_EQ(d.productionMtd, 500);
}

TEST(Dashboard, JalaliBucketsCarryJalaliNumbersAndAGregorianStart)
{
    test::AnalyticsWorld w(kNow); // 10 Dey 1405
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.ledger(QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("Charge"), 70, local(2026, 11, 30, 10, 0)); // 9 Azar
    w.ledger(QStringLiteral("c3"), QStringLiteral("p1"), QStringLiteral("Charge"), 5, local(2026, 12, 21, 10, 0)); // 30 Azar
    w.ledger(QStringLiteral("c2"), QStringLiteral("p1"), QStringLiteral("Charge"), 30, local(2026, 12, 22, 10, 0)); // 1 Dey
    const DashboardData d = w.wait(w.analytics.compute(true));
    ASSERT_EQ(d.months.size(), 6);
    EXPECT_TRUE(d.jalali);
    EXPECT_EQ(d.months[5].year, 1405);
    EXPECT_EQ(d.months[5].month, 10);
    EXPECT_TRUE(d.months[5].jalali);
    EXPECT_EQ(d.months[5].start, local(2026, 12, 22));
    EXPECT_DOUBLE_EQ(d.months[5].production, 30);
    EXPECT_EQ(d.months[4].month, 9);
    EXPECT_DOUBLE_EQ(d.months[4].production, 75);
    EXPECT_EQ(d.months[4].start, local(2026, 11, 22));
    EXPECT_DOUBLE_EQ(d.productionMtd, 30);
    // Dey to its 10th against Azar to its 10th.
    EXPECT_DOUBLE_EQ(d.productionPriorMtd, 70);
}

TEST(Dashboard, NewPatientsAreCountedByTheirFirstRealVisit)
{
    test::AnalyticsWorld w(kNow);
    auto patient = [&](const char *id, const char *status = "active") {
        w.patient(QString::fromLatin1(id), QStringLiteral("N"), QString::fromLatin1(id),
                  {{QStringLiteral("status"), QString::fromLatin1(status)}});
    };
    patient("today");
    w.visit(QStringLiteral("a1"), QStringLiteral("today"), local(2026, 12, 31, 18, 0));
    patient("tomorrow");
    w.visit(QStringLiteral("a2"), QStringLiteral("tomorrow"), local(2027, 1, 1, 9, 0));
    patient("canceled");
    w.visit(QStringLiteral("a3"), QStringLiteral("canceled"), local(2026, 12, 10, 9, 0), QStringLiteral("Canceled"));
    patient("noshow");
    w.visit(QStringLiteral("a4"), QStringLiteral("noshow"), local(2026, 12, 11, 9, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("visit_status"), QStringLiteral("noshow")}});
    patient("guarantor", "non-patient");
    w.visit(QStringLiteral("a5"), QStringLiteral("guarantor"), local(2026, 12, 12, 9, 0));
    patient("returning");
    w.visit(QStringLiteral("a6"), QStringLiteral("returning"), local(2026, 10, 1, 9, 0), QStringLiteral("Completed"));
    w.visit(QStringLiteral("a7"), QStringLiteral("returning"), local(2026, 12, 13, 9, 0), QStringLiteral("Completed"));
    patient("archived", "archived");

    const auto records = w.wait(AnalyticsService::newPatientsIn(*w.db, local(2026, 12, 1), local(2027, 1, 1)));
    EXPECT_EQ(idsOf(records), (QStringList{QStringLiteral("today")}));
    const DashboardData d = w.wait(w.analytics.compute(false));
    EXPECT_EQ(d.newPatientsMtd, 1);
    // Guarantors and archived persons are not patients of the practice.
    EXPECT_EQ(d.totalPatients, 5);

    // The stored spellings travel as bound values, never in the SQL text.
    const NotVisitSpellings spellings = w.wait(AnalyticsService::notVisitSpellings(*w.db));
    EXPECT_TRUE(spellings.status.contains(QStringLiteral("Canceled")));
    EXPECT_TRUE(spellings.visitStatus.contains(QStringLiteral("noshow")));
    const auto condition = AnalyticsService::isVisitSql(QStringLiteral("appointments"), spellings);
    EXPECT_FALSE(condition.sql.contains(QStringLiteral("Canceled")));
    EXPECT_EQ(condition.args.size(), spellings.status.size() + spellings.visitStatus.size());
    EXPECT_EQ(AnalyticsService::isVisitSql(QStringLiteral("a"), {}).args.size(), 0);
}

TEST(Dashboard, LabCasesVisitsAndAcceptance)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    auto lab = [&](const char *id, const char *status) {
        w.put(db::labCasesTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                    {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                    {QStringLiteral("lab_name"), QStringLiteral("Arya")},
                                    {QStringLiteral("sent_date"), local(2026, 12, 1)},
                                    {QStringLiteral("expected_return_date"), local(2026, 12, 20)},
                                    {QStringLiteral("status"), QString::fromLatin1(status)}});
    };
    lab("l1", "Sent");
    lab("l2", "received");
    lab("l3", "Received");
    lab("l4", "at lab");

    // Trailing 30 days: one completed, one no-show, one still open in the past, one ahead of now.
    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), local(2026, 12, 20, 9, 0), QStringLiteral("Completed"));
    w.visit(QStringLiteral("a2"), QStringLiteral("p1"), local(2026, 12, 21, 9, 0), QStringLiteral("No-Show"));
    w.visit(QStringLiteral("a3"), QStringLiteral("p1"), local(2026, 12, 22, 9, 0));
    w.visit(QStringLiteral("a4"), QStringLiteral("p1"), local(2026, 12, 31, 18, 0));

    w.put(db::treatmentPlansTable(), {{QStringLiteral("id"), QStringLiteral("pl1")},
                                      {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                      {QStringLiteral("plan_date"), local(2026, 12, 3)}});
    w.put(db::treatmentPlansTable(), {{QStringLiteral("id"), QStringLiteral("pl2")},
                                      {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                      {QStringLiteral("plan_date"), local(2026, 11, 25)}});
    auto item = [&](const char *id, const char *planId, double fee, const char *status, const char *acceptance) {
        w.put(db::treatmentPlanItemsTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                              {QStringLiteral("plan_id"), QString::fromLatin1(planId)},
                                              {QStringLiteral("procedure_code"), QStringLiteral("D2391")},
                                              {QStringLiteral("description"), QStringLiteral("Composite")},
                                              {QStringLiteral("fee"), fee},
                                              {QStringLiteral("status"), QString::fromLatin1(status)},
                                              {QStringLiteral("acceptance"), QString::fromLatin1(acceptance)}});
    };
    item("i1", "pl1", 100, "Completed", "Undecided");
    item("i2", "pl1", 50, "Planned", "Declined");
    item("i3", "pl1", 50, "Planned", "Undecided");
    item("i4", "pl2", 999, "Planned", "Accepted"); // a plan dated last month

    const DashboardData d = w.wait(w.analytics.compute(false));
    EXPECT_EQ(d.atLab, 2);
    EXPECT_EQ(d.recentVisits.completed, 1);
    EXPECT_EQ(d.recentVisits.noShow, 1);
    EXPECT_EQ(d.recentVisits.pastOpen, 1);
    EXPECT_DOUBLE_EQ(d.noShowRate, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(d.acceptance.accepted, 100);
    EXPECT_DOUBLE_EQ(d.acceptance.declined, 50);
    EXPECT_DOUBLE_EQ(d.acceptance.undecided, 50);
    EXPECT_DOUBLE_EQ(d.acceptanceRate, 0.5);
}

TEST(Dashboard, AgingEntriesDropCancellingPairsAndKeepThePatientsAsked)
{
    auto entry = [](const char *id, const char *patient, const char *type, double amount) {
        LedgerEntry e;
        e.id = QString::fromLatin1(id);
        e.patientId = QString::fromLatin1(patient);
        e.type = QString::fromLatin1(type);
        e.amount = amount;
        e.date = local(2026, 12, 1);
        return e;
    };
    const QList<LedgerEntry> rows{entry("c1", "p1", "Charge", 100),     entry("rev-c1", "p1", "Adjustment", 100),
                                  entry("c2", "p1", "Charge", 60),      entry("rev-c2", "p1", "Adjustment", 20),
                                  entry("rev-c9", "p1", "Adjustment", 5), entry("c3", "p2", "Charge", 30)};
    const auto kept = AnalyticsService::agingEntries(rows, [](const QString &p) { return p == QStringLiteral("p1"); });
    QStringList amounts;
    for (const ArLedgerEntry &e : kept)
        amounts << e.type + QLatin1Char(' ') + QString::number(e.amount);
    // A partial reversal and one without its entry stay in the feed.
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("Charge 60"), QStringLiteral("Adjustment 20"),
                                    QStringLiteral("Adjustment 5")}));
    EXPECT_EQ(AnalyticsService::reversedIds({QStringLiteral("rev-c1"), QStringLiteral("c2"), QStringLiteral("rev-rev-c3")}),
              (QSet<QString>{QStringLiteral("c1"), QStringLiteral("rev-c3")}));
}

TEST(Dashboard, ChecklistInputsAndSetupReads)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), local(2026, 12, 1, 9, 0));
    w.visit(QStringLiteral("a2"), QStringLiteral("p1"), local(2026, 12, 2, 9, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("operatory_id"), QStringLiteral("Chair 2")}});
    w.visit(QStringLiteral("a3"), QStringLiteral("p1"), local(2026, 12, 3, 9, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("operatory_id"), QStringLiteral("Chair 9")}, {QStringLiteral("deleted"), true}});
    EXPECT_EQ(w.wait(w.analytics.operatoriesInUse()), (QStringList{QStringLiteral("Chair 1"), QStringLiteral("Chair 2")}));

    int heard = 0;
    Subscription s = w.analytics.watchChecklistInputs().listen([&](const QStringList &) { ++heard; });
    w.put(db::treatmentPlansTable(), {{QStringLiteral("id"), QStringLiteral("pl1")},
                                      {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                      {QStringLiteral("plan_date"), kNow}});
    w.put(db::treatmentPlanItemsTable(), {{QStringLiteral("id"), QStringLiteral("i1")},
                                          {QStringLiteral("plan_id"), QStringLiteral("pl1")},
                                          {QStringLiteral("procedure_code"), QStringLiteral(" D2391 ")},
                                          {QStringLiteral("description"), QStringLiteral("Composite")}});
    w.ledger(QStringLiteral("l1"), QStringLiteral("p1"), QStringLiteral("Charge"), 1, kNow);
    test::drainEvents();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(w.wait(w.analytics.procedureCodesInUse()), (QSet<QString>{QStringLiteral("D2391")}));
}
