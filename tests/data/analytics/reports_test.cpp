#include "analytics_fixture.h"

using namespace orvik;
using test::local;

namespace {

const QDateTime kNow = test::local(2027, 1, 20, 15, 0);
const QDateTime kFrom = test::local(2027, 1, 1);
const QDateTime kTo = test::local(2027, 2, 1);

void charge(test::AnalyticsWorld &w, const QString &id, double amount, const QVariant &provider,
            const QString &description = QStringLiteral("Visit"), const QDateTime &date = test::local(2027, 1, 10, 10, 0))
{
    w.ledger(id, QStringLiteral("p1"), QStringLiteral("Charge"), amount, date,
             {{QStringLiteral("provider_id"), provider}, {QStringLiteral("description"), description}});
}

} // namespace

TEST(MoneyReports, ProviderProductionNamesRemovedAndUnassignedProviders)
{
    test::AnalyticsWorld w(kNow);
    w.put(db::providersTable(), {{QStringLiteral("id"), QStringLiteral("dr1")}, {QStringLiteral("name"), QStringLiteral("Dr. Rahimi")}});
    w.put(db::providersTable(), {{QStringLiteral("id"), QStringLiteral("dr2")},
                                 {QStringLiteral("name"), QStringLiteral("Dr. Left")},
                                 {QStringLiteral("deleted"), true}});
    charge(w, QStringLiteral("c1"), 100, QStringLiteral("dr1"));
    charge(w, QStringLiteral("c2"), 50, QVariant());
    charge(w, QStringLiteral("c3"), 70, QVariant());
    charge(w, QStringLiteral("c4"), 300, QStringLiteral("dr2"));
    charge(w, QStringLiteral("c5"), 40, QStringLiteral("dr9"));
    charge(w, QStringLiteral("c6"), 500, QStringLiteral("dr1"));
    w.ledger(QStringLiteral("rev-c6"), QStringLiteral("p1"), QStringLiteral("Adjustment"), 500, local(2027, 1, 11));
    charge(w, QStringLiteral("c7"), 900, QStringLiteral("dr1"), QStringLiteral("Visit"), local(2027, 2, 1));

    const auto rows = w.wait(w.reports.providerProduction(kFrom, kTo));
    QStringList seen;
    for (const auto &r : rows)
        seen << QStringLiteral("%1|%2|%3|%4|%5").arg(r.providerId, r.name).arg(r.production).arg(r.chargeCount).arg(r.removed);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("dr2|Dr. Left|300|1|1"), QStringLiteral("|Unassigned|120|2|0"),
                                 QStringLiteral("dr1|Dr. Rahimi|100|1|0"), QStringLiteral("dr9||40|1|1")}));

    // Once the reversal is gone the charge counts again.
    w.remove(QStringLiteral("ledger_entries"), QStringLiteral("rev-c6"));
    const auto again = w.wait(w.reports.providerProduction(kFrom, kTo));
    EXPECT_EQ(again.first().providerId, QStringLiteral("dr1"));
    EXPECT_DOUBLE_EQ(again.first().production, 600);
    EXPECT_TRUE(w.wait(w.reports.providerProduction(local(2026, 1, 1), local(2026, 2, 1))).isEmpty());
}

TEST(MoneyReports, ProductionByProcedureGroupsByCodeOrByName)
{
    test::AnalyticsWorld w(kNow);
    auto item = [&](const char *id, const char *code, const char *description) {
        w.put(db::treatmentPlanItemsTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                              {QStringLiteral("plan_id"), QStringLiteral("pl1")},
                                              {QStringLiteral("procedure_code"), QString::fromLatin1(code)},
                                              {QStringLiteral("description"), QString::fromUtf8(description)}});
    };
    item("i1", " D2740 ", "Crown");
    item("i2", "CUSTOM", "Whitening");
    item("i3", "D1110", "");
    charge(w, QStringLiteral("tp-i1"), 400, QVariant(), QStringLiteral("Crown · #16"));
    charge(w, QStringLiteral("tp-i2"), 90, QVariant(), QStringLiteral("whitening"));
    charge(w, QStringLiteral("c1"), 60, QVariant(), QStringLiteral("Filling · #16"));
    charge(w, QStringLiteral("c2"), 60, QVariant(), QStringLiteral("Filling · #26"));
    charge(w, QStringLiteral("c3"), 10, QVariant(), QStringLiteral("  "));
    charge(w, QStringLiteral("c4"), 20, QVariant(), QStringLiteral("Whitening"));
    charge(w, QStringLiteral("tp-gone"), 5, QVariant(), QStringLiteral("Crown"));
    charge(w, QStringLiteral("c5"), 700, QVariant(), QStringLiteral("Filling"));
    w.ledger(QStringLiteral("rev-c5"), QStringLiteral("p1"), QStringLiteral("Adjustment"), 700, local(2027, 1, 12));

    const auto rows = w.wait(w.reports.productionByProcedure(kFrom, kTo));
    QStringList seen;
    for (const auto &r : rows)
        seen << QStringLiteral("%1|%2|%3|%4").arg(r.code, r.name).arg(r.production).arg(r.chargeCount);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("D2740|Crown|400|1"), QStringLiteral("|Filling|120|2"),
                                 QStringLiteral("|whitening|110|2"), QString::fromUtf8("|—|10|1"),
                                 QStringLiteral("|Crown|5|1")}));
}

TEST(MoneyReports, DailyProductionOfOneDay)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Reza"), QStringLiteral("Karimi"));
    const QDateTime day = local(2027, 1, 10);
    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), local(2027, 1, 10, 9, 0), QStringLiteral("Completed"));
    w.visit(QStringLiteral("a2"), QStringLiteral("p2"), local(2027, 1, 10, 10, 0), QStringLiteral("No-Show"));
    w.visit(QStringLiteral("a3"), QStringLiteral("p2"), local(2027, 1, 10, 11, 0), QStringLiteral("Cancelled"));
    w.visit(QStringLiteral("a4"), QStringLiteral("p2"), local(2027, 1, 10, 12, 0));
    w.visit(QStringLiteral("a0"), QStringLiteral("p1"), local(2026, 12, 1, 12, 0), QStringLiteral("Completed"));
    w.ledger(QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("Charge"), 200, local(2027, 1, 10, 9, 30));
    w.ledger(QStringLiteral("c2"), QStringLiteral("p1"), QStringLiteral("Charge"), 80, local(2027, 1, 10, 9, 40));
    w.ledger(QStringLiteral("rev-c2"), QStringLiteral("p1"), QStringLiteral("Adjustment"), 80, local(2027, 1, 10, 9, 50));
    w.ledger(QStringLiteral("pay"), QStringLiteral("p1"), QStringLiteral("Payment"), 150, local(2027, 1, 10, 10, 0));
    w.ledger(QStringLiteral("refund"), QStringLiteral("p1"), QStringLiteral("Payment"), -30, local(2027, 1, 10, 11, 0));
    w.ledger(QStringLiteral("adj"), QStringLiteral("p1"), QStringLiteral("Adjustment"), 20, local(2027, 1, 10, 12, 0));
    w.ledger(QStringLiteral("next"), QStringLiteral("p1"), QStringLiteral("Charge"), 999, local(2027, 1, 11));

    const DailyProductionReport r = w.wait(w.reports.dailyProduction(local(2027, 1, 10, 17, 45)));
    EXPECT_EQ(r.day, day);
    EXPECT_EQ(r.visits, 3);
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(r.noShows, 1);
    EXPECT_EQ(r.cancelled, 1);
    EXPECT_DOUBLE_EQ(r.production, 200);
    EXPECT_DOUBLE_EQ(r.collections, 120);
    EXPECT_EQ(r.newPatients, 1); // p2's first visit; p1 came first in December

    const DailyProductionReport empty = w.wait(w.reports.dailyProduction(local(2027, 1, 5, 8, 0)));
    EXPECT_EQ(empty.day, local(2027, 1, 5));
    EXPECT_EQ(empty.visits + empty.newPatients, 0);
    EXPECT_EQ(empty.production + empty.collections, 0);
}

TEST(MoneyReports, ReceivablesAgingPerPatient)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Reza"), QStringLiteral("Karimi"));
    w.patient(QStringLiteral("p3"), QStringLiteral("Credit"), QStringLiteral("Only"));
    w.ledger(QStringLiteral("a"), QStringLiteral("p1"), QStringLiteral("Charge"), 100, kNow.addDays(-100));
    w.ledger(QStringLiteral("b"), QStringLiteral("p1"), QStringLiteral("Charge"), 50, kNow.addDays(-45));
    w.ledger(QStringLiteral("c"), QStringLiteral("p1"), QStringLiteral("Charge"), 30, kNow.addDays(3)); // dated ahead
    w.ledger(QStringLiteral("d"), QStringLiteral("p1"), QStringLiteral("Payment"), 40, kNow.addDays(-1));
    w.ledger(QStringLiteral("e"), QStringLiteral("p2"), QStringLiteral("Charge"), 500, kNow.addDays(-70));
    w.ledger(QStringLiteral("f"), QStringLiteral("p3"), QStringLiteral("Payment"), 60, kNow.addDays(-1));
    w.ledger(QStringLiteral("g"), QStringLiteral("gone"), QStringLiteral("Charge"), 60, kNow.addDays(-1));

    const ArAgingReport report = w.wait(w.reports.arAging());
    ASSERT_EQ(report.rows.size(), 2);
    EXPECT_EQ(report.rows[0].patientId, QStringLiteral("p2"));
    EXPECT_DOUBLE_EQ(report.rows[0].days60, 500);
    EXPECT_EQ(report.rows[1].name, QStringLiteral("Sara Ahmadi"));
    EXPECT_DOUBLE_EQ(report.rows[1].days90, 60);
    EXPECT_DOUBLE_EQ(report.rows[1].days30, 50);
    EXPECT_DOUBLE_EQ(report.rows[1].current, 30);
    EXPECT_DOUBLE_EQ(report.totalCurrent() + report.total30() + report.total60() + report.total90(), 640);
    EXPECT_DOUBLE_EQ(report.grandTotal(), 640);
}

TEST(ActivityReports, ProviderUtilizationAndOutcomes)
{
    test::AnalyticsWorld w(kNow);
    w.put(db::providersTable(), {{QStringLiteral("id"), QStringLiteral("dr1")}, {QStringLiteral("name"), QStringLiteral("Dr. Rahimi")}});
    w.put(db::providersTable(), {{QStringLiteral("id"), QStringLiteral("dr2")}, {QStringLiteral("name"), QStringLiteral("Dr. Bahrami")}});
    const QVariant dr1 = QStringLiteral("dr1");
    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), local(2027, 1, 20, 8, 0), QStringLiteral("Completed"), {{QStringLiteral("provider_id"), dr1}});
    w.visit(QStringLiteral("a2"), QStringLiteral("p1"), local(2027, 1, 20, 9, 0), QStringLiteral("Completed"), {{QStringLiteral("provider_id"), dr1}});
    w.visit(QStringLiteral("a3"), QStringLiteral("p1"), local(2027, 1, 20, 10, 0), QStringLiteral("No-Show"), {{QStringLiteral("provider_id"), dr1}});
    w.visit(QStringLiteral("a4"), QStringLiteral("p1"), local(2027, 1, 20, 11, 0), QStringLiteral("Cancelled"), {{QStringLiteral("provider_id"), dr1}});
    w.visit(QStringLiteral("a5"), QStringLiteral("p1"), local(2027, 1, 20, 17, 0), QStringLiteral("Scheduled"), {{QStringLiteral("provider_id"), dr1}});
    w.visit(QStringLiteral("b1"), QStringLiteral("p1"), local(2027, 1, 20, 12, 0), QStringLiteral("Cancelled"),
            {{QStringLiteral("provider_id"), QStringLiteral("dr2")}});
    w.visit(QStringLiteral("c1"), QStringLiteral("p1"), local(2027, 1, 20, 13, 0));

    const auto rows = w.wait(w.reports.providerUtilization(kNow));
    QStringList seen;
    for (const auto &r : rows)
        seen << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r.providerId, r.name).arg(r.booked).arg(r.completed).arg(r.noShows).arg(r.due);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("dr1|Dr. Rahimi|4|2|1|3"), QStringLiteral("|Unassigned|1|0|0|1"),
                                 QStringLiteral("dr2|Dr. Bahrami|0|0|0|0")}));

    const AppointmentOutcomes outcomes = w.wait(w.reports.appointmentOutcomes(local(2027, 1, 20), local(2027, 1, 21)));
    EXPECT_EQ(outcomes.total, 7);
    EXPECT_EQ(outcomes.cancelled, 2);
    EXPECT_EQ(outcomes.openPast, 1);
    EXPECT_DOUBLE_EQ(outcomes.noShowRate(), 1.0 / 4.0);
    EXPECT_EQ(w.wait(w.reports.appointmentOutcomes(local(2027, 1, 20, 16, 0), local(2027, 1, 21))).noShowRate(), 0);
}

TEST(ActivityReports, RecallEffectivenessBooksVisitsInsideEachWindow)
{
    test::AnalyticsWorld w(kNow);
    w.config.recallIntervalMonths = 6;
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Reza"), QStringLiteral("Karimi"));
    w.patient(QStringLiteral("p3"), QStringLiteral("Mina"), QStringLiteral("Azadi"));
    w.patient(QStringLiteral("p4"), QStringLiteral("Deleted"), QStringLiteral("One"), {{QStringLiteral("deleted"), true}});
    int n = 0;
    auto recall = [&](const char *patient, const QDateTime &due, const char *status = "pending",
                      const char *channel = "notification") {
        w.put(db::remindersTable(), {{QStringLiteral("id"), QStringLiteral("r%1").arg(++n)},
                                     {QStringLiteral("patient_id"), QString::fromLatin1(patient)},
                                     {QStringLiteral("type"), QStringLiteral("recall")},
                                     {QStringLiteral("title"), QStringLiteral("Recall")},
                                     {QStringLiteral("due_date"), due},
                                     {QStringLiteral("status"), QString::fromLatin1(status)},
                                     {QStringLiteral("channel"), QString::fromLatin1(channel)}});
    };
    const QDateTime due = local(2027, 1, 10, 9, 0);
    recall("p1", due); // visit on the 1st: booked
    w.visit(QStringLiteral("v1"), QStringLiteral("p1"), local(2027, 1, 1, 9, 0), QStringLiteral("Completed"));
    recall("p2", due); // visit 31 days before: not booked
    w.visit(QStringLiteral("v2"), QStringLiteral("p2"), local(2026, 12, 10, 8, 0), QStringLiteral("Completed"));
    recall("p3", due, "dismissed"); // only a cancelled visit
    w.visit(QStringLiteral("v3"), QStringLiteral("p3"), local(2027, 1, 12, 9, 0), QStringLiteral("Cancelled"));
    recall("", due, "done"); // no patient, marked done
    recall("p1", due, "pending", "email"); // e-mail reminders are not counted
    recall("p4", due); // a deleted patient's
    recall("missing", due); // a patient without a row stays

    const RecallEffectiveness r = w.wait(w.reports.recallEffectiveness(kFrom, kTo));
    EXPECT_EQ(r.recalls, 5);
    EXPECT_EQ(r.booked, 2);
    EXPECT_EQ(r.dismissed, 1);
    EXPECT_EQ(r.pending, 2);
}

TEST(ActivityReports, CaseAcceptanceReferralsTagsAndInventory)
{
    test::AnalyticsWorld w(kNow);
    EXPECT_EQ(w.wait(w.reports.caseAcceptance(kFrom, kTo)).plans, 0);
    EXPECT_EQ(w.db->count(QStringLiteral("treatment_plan_items")), 0);

    w.put(db::treatmentPlansTable(), {{QStringLiteral("id"), QStringLiteral("pl1")},
                                      {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                      {QStringLiteral("plan_date"), local(2027, 1, 5)},
                                      {QStringLiteral("status"), QStringLiteral("Completed")}});
    w.put(db::treatmentPlanItemsTable(), {{QStringLiteral("id"), QStringLiteral("i1")},
                                          {QStringLiteral("plan_id"), QStringLiteral("pl1")},
                                          {QStringLiteral("procedure_code"), QStringLiteral("D2391")},
                                          {QStringLiteral("description"), QStringLiteral("Composite")},
                                          {QStringLiteral("fee"), 80.0},
                                          {QStringLiteral("status"), QStringLiteral("In-Progress")}});
    w.put(db::treatmentPlanItemsTable(), {{QStringLiteral("id"), QStringLiteral("i2")},
                                          {QStringLiteral("plan_id"), QStringLiteral("pl1")},
                                          {QStringLiteral("procedure_code"), QStringLiteral("D2391")},
                                          {QStringLiteral("description"), QStringLiteral("Composite")},
                                          {QStringLiteral("fee"), 20.0},
                                          {QStringLiteral("acceptance"), QStringLiteral("Declined")}});
    const CaseAcceptanceReport acceptance = w.wait(w.reports.caseAcceptance(kFrom, kTo));
    EXPECT_EQ(acceptance.plans, 1);
    EXPECT_DOUBLE_EQ(acceptance.summary.accepted, 80);
    EXPECT_DOUBLE_EQ(acceptance.summary.declined, 20);

    auto newPatient = [&](const char *id, const QVariant &source, const char *status = "active") {
        w.patient(QString::fromLatin1(id), QStringLiteral("N"), QString::fromLatin1(id),
                  {{QStringLiteral("referral_source"), source}, {QStringLiteral("status"), QString::fromLatin1(status)}});
        w.visit(QStringLiteral("v-") + QString::fromLatin1(id), QString::fromLatin1(id), local(2027, 1, 15, 9, 0));
    };
    newPatient("r1", QStringLiteral("Instagram"));
    newPatient("r2", QStringLiteral("  instagram "));
    newPatient("r8", QStringLiteral("INSTAGRAM"));
    newPatient("r3", QString::fromUtf8("دوست  كريم")); // Arabic letters, two inner spaces
    newPatient("r4", QString::fromUtf8("دوست کریم"));
    newPatient("r5", QString::fromUtf8("دوستکریم"));
    newPatient("r6", QVariant());
    newPatient("r7", QVariant());
    const auto sources = w.wait(w.reports.referralSources(kFrom, kTo));
    QStringList seen;
    for (const auto &s : sources)
        seen << s.source + QLatin1Char('|') + QString::number(s.newPatients);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Instagram|3"), QString::fromUtf8("دوست كريم|2"), QStringLiteral("|2"),
                                 QString::fromUtf8("دوستکریم|1")}));

    w.patient(QStringLiteral("archived"), QStringLiteral("A"), QStringLiteral("B"), {{QStringLiteral("status"), QStringLiteral("archived")}});
    int t = 0;
    auto tag = [&](const char *patient, const char *label, const QVariant &color = QVariant()) {
        w.put(db::patientTagsTable(), {{QStringLiteral("id"), QStringLiteral("t%1").arg(++t)},
                                       {QStringLiteral("patient_id"), QString::fromLatin1(patient)},
                                       {QStringLiteral("label"), QString::fromLatin1(label)},
                                       {QStringLiteral("color"), color}});
    };
    tag("r1", " VIP ", QStringLiteral("#ff0000"));
    tag("r1", "vip");
    tag("r1", "V I P");
    tag("r2", "Vip", QStringLiteral("#00ff00"));
    tag("r2", "Diabetic");
    tag("archived", "Diabetic");
    tag("archived", "Smoker");
    const PatientTagReport tags = w.wait(w.reports.patientTagBreakdown());
    seen.clear();
    for (const auto &row : tags.rows)
        seen << QStringLiteral("%1|%2|%3").arg(row.label).arg(row.patients).arg(row.color.value_or(QString()));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("VIP|2|#ff0000"), QStringLiteral("Diabetic|1|")}));
    EXPECT_EQ(tags.taggedPatients, 2);

    auto stock = [&](const char *id, const char *name, int quantity, bool deleted = false) {
        w.put(db::inventoryItemsTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                          {QStringLiteral("name"), QString::fromLatin1(name)},
                                          {QStringLiteral("quantity"), quantity},
                                          {QStringLiteral("unit"), QStringLiteral("box")},
                                          {QStringLiteral("deleted"), deleted}});
    };
    stock("gloves", "Gloves", 7);
    stock("masks", "Masks", 30);
    stock("old", "Old burs", 0, true);
    int x = 0;
    auto move = [&](const char *item, int delta, const char *reason, const QDateTime &at = local(2027, 1, 10)) {
        w.put(db::inventoryTransactionsTable(), {{QStringLiteral("id"), QStringLiteral("x%1").arg(++x)},
                                                 {QStringLiteral("item_id"), QString::fromLatin1(item)},
                                                 {QStringLiteral("delta"), delta},
                                                 {QStringLiteral("resulting_qty"), 0},
                                                 {QStringLiteral("reason"), QString::fromLatin1(reason)},
                                                 {QStringLiteral("at"), at}});
    };
    move("gloves", -5, "used");
    move("gloves", 2, "returned");
    move("masks", 20, "adjust"); // stock added is not usage
    move("old", -4, "used");
    move("gloves", -50, "used", local(2026, 12, 1));
    const auto usage = w.wait(w.reports.inventoryUsage(kFrom, kTo));
    seen.clear();
    for (const auto &u : usage)
        seen << QStringLiteral("%1|%2|%3|%4").arg(u.name, u.unit).arg(u.consumed).arg(u.quantity);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Old burs|box|4|0"), QStringLiteral("Gloves|box|3|7")}));
}
