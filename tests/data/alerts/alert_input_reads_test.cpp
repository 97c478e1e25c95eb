#include "data/alerts/alert_input_reads.h"
#include "data/alerts/alert_world.h"

namespace orvik {
namespace {

using test::AlertWorld;
using test::local;
using test::run;

const QDateTime kNow = local(2025, 3, 5, 10);

// Rows written straight into the tables, clinic "7" unless told otherwise.
struct ReadsWorld : AlertWorld {
    AlertInputReads reads{*db, QStringLiteral("7")};

    void patient(const QString &id, const QString &first, const QString &last, bool deleted = false,
                 const QString &status = QStringLiteral("active"), const QString &clinic = QStringLiteral("7"))
    {
        exec(QStringLiteral("INSERT INTO patients (id, first_name, last_name, status, clinic_id, created_at, updated_at, "
                            "deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, first, last, status, clinic, kNow, kNow, deleted}, QStringLiteral("patients"));
    }
    void visit(const QString &id, const QString &patientId, const QDateTime &start, int minutes,
               const QString &visitStatus = QStringLiteral("scheduled"), const QString &operatory = QStringLiteral("Op 1"),
               const QString &clinic = QStringLiteral("7"), const QString &confirmation = QStringLiteral("unconfirmed"))
    {
        exec(QStringLiteral("INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, visit_status, "
                            "confirmation_status, clinic_id, created_at, updated_at, deleted) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
             {id, patientId, start, start.addSecs(minutes * 60), operatory, visitStatus, confirmation, clinic, kNow, kNow},
             QStringLiteral("appointments"));
    }
    void request(const QString &id, const QString &patientId, const QString &contact,
                 const QString &clinic = QStringLiteral("7"))
    {
        exec(QStringLiteral("INSERT INTO appointment_requests (id, patient_id, reason, priority, status, contact_name, "
                            "created_at, clinic_id, updated_at, deleted) VALUES (?, ?, 'pain', 'urgent', 'waiting', ?, ?, "
                            "?, ?, 0)"),
             {id, patientId, contact, kNow.addDays(-1), clinic, kNow}, QStringLiteral("appointment_requests"));
    }
    void labCase(const QString &id, const QString &patientId, const QString &status,
                 const QString &clinic = QStringLiteral("7"))
    {
        exec(QStringLiteral("INSERT INTO lab_cases (id, patient_id, lab_name, sent_date, expected_return_date, status, "
                            "created_at, clinic_id, updated_at, deleted) VALUES (?, ?, 'Dent Lab', ?, ?, ?, ?, ?, ?, 0)"),
             {id, patientId, kNow.addDays(-5), kNow.addDays(9), status, kNow, clinic, kNow}, QStringLiteral("lab_cases"));
    }
    void flag(const QString &id, const QString &patientId, const QString &label, const QString &severity)
    {
        exec(QStringLiteral("INSERT INTO patient_alerts (id, patient_id, label, severity, created_at, clinic_id, "
                            "updated_at, deleted) VALUES (?, ?, ?, ?, ?, '7', ?, 0)"),
             {id, patientId, label, severity, kNow, kNow}, QStringLiteral("patient_alerts"));
    }
    void ledger(const QString &id, const QString &patientId, const QString &type, double amount, int daysAgo,
                const QString &clinic = QStringLiteral("7"))
    {
        exec(QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                            "updated_at, deleted) VALUES (?, ?, ?, ?, ?, '', ?, ?, 0)"),
             {id, patientId, type, amount, kNow.addDays(-daysAgo), clinic, kNow}, QStringLiteral("ledger_entries"));
    }
};

TEST(AlertInputReads, CancelledVisitsNameDeletedPatientsAndNotMissingOnes)
{
    ReadsWorld w;
    w.patient(QStringLiteral("p1"), QStringLiteral(" Sara"), QStringLiteral("Ahmadi "), true);
    w.visit(QStringLiteral("a1"), QStringLiteral("p1"), kNow.addDays(1), 30, QStringLiteral("cancelled"));
    w.visit(QStringLiteral("a2"), QStringLiteral("nobody"), kNow.addDays(2), 30, QStringLiteral("cancelled"));
    w.visit(QStringLiteral("a3"), QStringLiteral("p1"), kNow.addDays(16), 30, QStringLiteral("cancelled"));
    w.visit(QStringLiteral("a4"), QStringLiteral("p1"), kNow.addDays(1), 30, QStringLiteral("Cancelled"));
    w.visit(QStringLiteral("a5"), QStringLiteral("p1"), kNow.addDays(1), 30, QStringLiteral("cancelled"),
            QStringLiteral("Op 1"), QStringLiteral("8"));

    const auto visits = run(w.reads.cancelledVisits(kNow));
    ASSERT_EQ(visits.size(), 2);
    EXPECT_EQ(visits[0].appointmentId, "a1");
    EXPECT_EQ(visits[0].patientName, "Sara Ahmadi");
    EXPECT_EQ(visits[0].end, kNow.addDays(1).addSecs(1800));
    EXPECT_EQ(visits[1].appointmentId, "a2");
    EXPECT_EQ(visits[1].patientName, "");

    // booked slots: live, not cancelled (the exact spelling: a4 counts as booked), on those operatories,
    // overlapping the window
    w.visit(QStringLiteral("b1"), QStringLiteral("p2"), kNow.addDays(1).addSecs(900), 30);
    w.visit(QStringLiteral("b2"), QStringLiteral("p2"), kNow.addDays(1).addSecs(900), 30, QStringLiteral("scheduled"),
            QStringLiteral("Op 2"));
    const auto booked = run(w.reads.bookedSlots(visits));
    ASSERT_EQ(booked.size(), 2);
    EXPECT_EQ(booked[0].start, kNow.addDays(1));
    EXPECT_EQ(booked[1].start, kNow.addDays(1).addSecs(900));
    EXPECT_EQ(booked[1].operatoryId, "Op 1");
    EXPECT_TRUE(run(w.reads.bookedSlots({})).isEmpty());
}

TEST(AlertInputReads, UrgentRequestsOfTheWorkingSetOrOfAContact)
{
    ReadsWorld w;
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Omid"), QStringLiteral("Karimi"), false, QStringLiteral("archived"));
    w.request(QStringLiteral("r1"), QStringLiteral("p1"), QStringLiteral("ignored"));
    w.request(QStringLiteral("r2"), QStringLiteral("p2"), QStringLiteral(""));
    w.request(QStringLiteral("r3"), QStringLiteral(""), QStringLiteral("  Walk-in caller "));
    w.request(QStringLiteral("r4"), QStringLiteral(""), QStringLiteral("Other clinic"), QStringLiteral("8"));

    const auto requests = run(w.reads.urgentRequests());
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].requestId, "r1");
    EXPECT_EQ(requests[0].name, "Sara Ahmadi");
    EXPECT_EQ(requests[0].patientId, QString("p1"));
    EXPECT_EQ(requests[1].requestId, "r3");
    EXPECT_EQ(requests[1].name, "Walk-in caller");
    EXPECT_FALSE(requests[1].patientId);
    EXPECT_EQ(requests[1].waitingSince, kNow.addDays(-1));
}

TEST(AlertInputReads, LabCasesStillOutWithANextVisit)
{
    ReadsWorld w;
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Omid"), QStringLiteral("Karimi"), false, QStringLiteral("archived"));
    for (const QString &p : {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("ghost")})
        w.visit(QStringLiteral("v-") + p, p, kNow.addDays(3), 30);
    w.visit(QStringLiteral("past"), QStringLiteral("p1"), kNow.addDays(-3), 30);
    w.labCase(QStringLiteral("L1"), QStringLiteral("p1"), QStringLiteral(" RECEIVED "));
    w.labCase(QStringLiteral("L2"), QStringLiteral("p1"), QStringLiteral("At the lab"));
    w.labCase(QStringLiteral("L3"), QStringLiteral("p2"), QStringLiteral("Sent"));
    w.labCase(QStringLiteral("L4"), QStringLiteral("ghost"), QStringLiteral("Sent"));
    w.labCase(QStringLiteral("L5"), QStringLiteral("nobooking"), QStringLiteral("Sent"));
    w.labCase(QStringLiteral("L6"), QStringLiteral("p1"), QStringLiteral("Sent"), QStringLiteral("8"));

    const auto cases = run(w.reads.labCasesDue(kNow));
    QStringList ids;
    for (const auto &c : cases)
        ids << c.caseId;
    ids.sort();
    ASSERT_EQ(ids, (QStringList{"L2", "L4"}));
    for (const auto &c : cases) {
        EXPECT_EQ(c.appointmentStart, kNow.addDays(3));
        EXPECT_EQ(c.labName, "Dent Lab");
        EXPECT_EQ(c.patientName, c.caseId == "L2" ? "Sara Ahmadi" : "");
    }
}

TEST(AlertInputReads, MedicalInputsForTodaysOpenVisitsOnly)
{
    ReadsWorld w;
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.flag(QStringLiteral("f1"), QStringLiteral("p1"), QStringLiteral("Asthma"), QStringLiteral("warning"));
    w.flag(QStringLiteral("f2"), QStringLiteral("p1"), QStringLiteral("Latex"), QStringLiteral("info"));
    w.visit(QStringLiteral("m"), QStringLiteral("p1"), local(2025, 3, 5, 8), 30, QStringLiteral("completed"));
    w.visit(QStringLiteral("a"), QStringLiteral("p1"), local(2025, 3, 5, 15), 30);
    w.visit(QStringLiteral("t"), QStringLiteral("p1"), local(2025, 3, 6, 9), 30);
    w.visit(QStringLiteral("x"), QStringLiteral("unflagged"), local(2025, 3, 5, 11), 30);

    const auto inputs = run(w.reads.medicalAlertsToday(kNow));
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].appointmentStart, local(2025, 3, 5, 15));
    EXPECT_EQ(inputs[0].patientName, "Sara Ahmadi");
    ASSERT_EQ(inputs[0].flags.size(), 2);
    EXPECT_EQ(inputs[0].flags[0].label, "Asthma");
}

TEST(AlertInputReads, UnconfirmedVisitsOfTheNextWorkingDay)
{
    ReadsWorld w;
    const QDateTime tomorrow = local(2025, 3, 6, 9);
    w.visit(QStringLiteral("u1"), QStringLiteral("p1"), tomorrow, 30);
    w.visit(QStringLiteral("u2"), QStringLiteral("p1"), tomorrow, 30, QStringLiteral("scheduled"), QStringLiteral("Op 1"),
            QStringLiteral("7"), QStringLiteral("confirmed"));
    w.visit(QStringLiteral("u3"), QStringLiteral("p1"), tomorrow, 30, QStringLiteral("cancelled"));
    w.visit(QStringLiteral("u4"), QStringLiteral("p1"), tomorrow, 30, QStringLiteral("scheduled"), QStringLiteral("Op 1"),
            QStringLiteral("8"));
    const auto visits = run(w.reads.unconfirmedVisits(kNow, {}));
    ASSERT_EQ(visits.size(), 1);
    EXPECT_EQ(visits[0].start, tomorrow);
    EXPECT_TRUE(run(w.reads.unconfirmedVisits(kNow, [](int) { return false; })).isEmpty());
}

TEST(AlertInputReads, AgedLedgerOfPatientsWithAnOldCharge)
{
    ReadsWorld w;
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Omid"), QStringLiteral("Karimi"));
    w.ledger(QStringLiteral("c-young"), QStringLiteral("p1"), QStringLiteral("Charge"), 100, 59);
    EXPECT_TRUE(run(w.reads.agedLedger(kNow, 60)).isEmpty());

    // once a charge is old enough, all of the patient's rows are read, cancelling pairs left out
    w.ledger(QStringLiteral("c-old"), QStringLiteral("p1"), QStringLiteral("Charge"), 80, 61);
    w.ledger(QStringLiteral("pay"), QStringLiteral("p1"), QStringLiteral("Payment"), 30, 1);
    w.ledger(QStringLiteral("c-void"), QStringLiteral("p1"), QStringLiteral("Charge"), 50, 90);
    w.ledger(QStringLiteral("rev-c-void"), QStringLiteral("p1"), QStringLiteral("Adjustment"), 50, 89);
    w.ledger(QStringLiteral("elsewhere"), QStringLiteral("p2"), QStringLiteral("Charge"), 500, 100, QStringLiteral("8"));

    const auto rows = run(w.reads.agedLedger(kNow, 60));
    QStringList seen;
    for (const auto &r : rows)
        seen << QStringLiteral("%1:%2:%3").arg(r.patientId, r.type).arg(r.amount);
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"p1:Charge:100", "p1:Charge:80", "p1:Payment:30"}));

    const auto names = run(w.reads.patientNames({QStringLiteral("p1"), QStringLiteral("gone")}));
    EXPECT_EQ(names, (QHash<QString, QString>{{"p1", "Sara Ahmadi"}}));
    EXPECT_TRUE(run(w.reads.patientNames({})).isEmpty());
}

TEST(AlertInputReads, LowStockItemsOfTheClinic)
{
    ReadsWorld w;
    w.item(QStringLiteral("i1"), 2, 3);
    w.item(QStringLiteral("i2"), 2, 3, QStringLiteral("8"));
    const auto items = run(w.reads.lowStock());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].itemId, "i1");
    EXPECT_EQ(items[0].quantity, 2);
    EXPECT_EQ(items[0].reorderLevel, 3);
}

} // namespace
} // namespace orvik
