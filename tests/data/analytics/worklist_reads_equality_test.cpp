// The worklists read in narrow SQL against the rules over every live patient and visit mapped as the services
// read them before (kept here), over a generated clinic.
#include "analytics_fixture.h"
#include "data/repositories/patient_mapping.h"
#include "data/repositories/schedule_mapping.h"
#include "core/text/text_search.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/ar_aging.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/front_desk/birthdays.h"
#include "domain/use_cases/front_desk/reactivation.h"

#include <algorithm>

using namespace orvik;
using test::local;

namespace {

const QDateTime kNow = test::local(2027, 1, 20, 10, 0);
constexpr int kPatients = 1500;

// About six visits, half a reminder and assorted statuses per patient; some visits of deleted patients.
void seed(test::AnalyticsWorld &w)
{
    const qint64 now = kNow.toSecsSinceEpoch();
    auto exec = [&](const QString &sql) { test::run(w.db->execute(sql, {}, {})); };
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kPatients);
    exec(numbers + QStringLiteral(
                       "INSERT INTO patients (id, first_name, last_name, date_of_birth, status, clinic_id, created_at, "
                       "updated_at, deleted) SELECT 'p' || i, 'First' || i, 'Last' || (i % 97), CASE WHEN i % 13 = 0 "
                       "THEN NULL ELSE %1 - (i % 20000) * 86400 * 2 END, CASE i % 10 WHEN 0 THEN 'inactive' WHEN 1 THEN "
                       "'archived' WHEN 2 THEN ' Active ' WHEN 3 THEN 'INACTIVE' ELSE 'active' END, 'c1', %1, %1, "
                       "CASE WHEN i % 37 = 0 THEN 1 ELSE 0 END FROM n")
                       .arg(now));
    exec(numbers + QStringLiteral(
                       "INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, status, "
                       "visit_status, confirmation_status, clinic_id, created_at, updated_at, deleted) SELECT 'a' || i || "
                       "'-' || k, 'p' || i, %1 - (i % 700) * 86400 + k * 3600 - 86400 * 120 * k + 86400 * 30 + (i % 5) * "
                       "86400 * 200, %1, 'Chair', CASE (i + k) % 9 WHEN 0 THEN 'Cancelled' WHEN 1 THEN 'No-Show' WHEN 2 "
                       "THEN 'Scheduled' WHEN 3 THEN 'Arrived' ELSE 'Completed' END, CASE (i + k) % 11 WHEN 0 THEN "
                       "'arrived' WHEN 1 THEN 'checked_out' ELSE 'scheduled' END, CASE (i + k) % 7 WHEN 0 THEN "
                       "'declined' WHEN 1 THEN 'confirmed' ELSE 'unconfirmed' END, 'c1', %1, %1, CASE WHEN (i + k) % 29 "
                       "= 0 THEN 1 ELSE 0 END FROM n, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL "
                       "SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) WHERE (i + k) % 17 <> 0")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO reminders (id, patient_id, type, title, due_date, channel, status, "
                                  "clinic_id, updated_at) SELECT 'r' || i, 'p' || i, CASE i % 4 WHEN 0 THEN 'recall' ELSE "
                                  "'custom' END, 'Call', %1 + (i % 400 - 200) * 86400, 'notification', 'pending', 'c1', %1 "
                                  "FROM n WHERE i % 2 = 1")
                       .arg(now));
    exec(QStringLiteral("INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, status, clinic_id, "
                        "created_at, updated_at) VALUES ('orphan', 'nobody', %1, %1, 'Chair', 'Completed', 'c1', %1, %1)")
             .arg(now - 86400 * 400));
}

// recallsDue as the service read it before: every live patient and visit mapped, grouped and tested.
QList<RecallCandidate> landedRecalls(test::AnalyticsWorld &w, bool includeInactive)
{
    const auto patients =
        test::run(w.db->query(QStringLiteral("SELECT id, first_name, last_name, status FROM patients WHERE deleted = 0")));
    QHash<QString, QList<Appointment>> visits;
    for (const auto &row : test::run(w.db->select(db::appointmentsTable(), QStringLiteral("deleted = 0")))) {
        const Appointment a = schedule_mapping::appointmentOf(row);
        visits[a.patientId] << a;
    }
    QHash<QString, QList<QDateTime>> reminderDues;
    for (const auto &row : test::run(w.db->query(QStringLiteral("SELECT patient_id, due_date FROM reminders WHERE "
                                                                "deleted = 0 AND status = 'pending' AND type = 'recall'")))
             .rows)
        reminderDues[row[0].toString()] << QDateTime::fromSecsSinceEpoch(row[1].toLongLong());
    QList<RecallCandidate> out;
    for (const auto &row : patients.rows) {
        const QString id = row[0].toString();
        const auto due = recallDueFor(visits.value(id), w.config.recallIntervalMonths, kNow, row[3].toString(),
                                      w.config.workingDays, includeInactive);
        if (!due)
            continue;
        const QDateTime chaseFrom = due->due.addSecs(-14LL * 86400);
        const QList<QDateTime> dues = reminderDues.value(id);
        const bool chasing = std::any_of(dues.begin(), dues.end(), [&](const QDateTime &d) { return d >= chaseFrom; });
        out << RecallCandidate{id, practiceDisplayName(row[1].toString(), row[2].toString()), due->lastVisit, due->due,
                               chasing};
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RecallCandidate &a, const RecallCandidate &b) { return a.due < b.due; });
    return out;
}

// Ledgers with payments, discounts, exact and inexact reversals and reversals of reversals, voided lines and
// lines of deleted patients; plans with items of every acceptance, some booked on visits; patients who share
// a name and a ledger (Arabic and Persian kaf among them), so that ties keep the read's order.
void seedMoney(test::AnalyticsWorld &w)
{
    const qint64 now = kNow.toSecsSinceEpoch();
    auto exec = [&](const QString &sql) { test::run(w.db->execute(sql, {}, {})); };
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kPatients);
    const QString fourLines =
        QStringLiteral("(SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)");
    exec(numbers + QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                                  "updated_at, deleted) SELECT 'l' || i || '-' || k, 'p' || i, CASE (i + k) % 5 WHEN 0 "
                                  "THEN 'Payment' WHEN 1 THEN 'Adjustment' ELSE 'Charge' END, (i % 23) * 12.5 + k * "
                                  "0.01 + 5, %1 - ((i * 7 + k * 31) % 200) * 86400, '', 'c1', %1, CASE WHEN (i + k) % "
                                  "31 = 0 THEN 1 ELSE 0 END FROM n, %2")
                       .arg(now)
                       .arg(fourLines));
    const QString reversal = QStringLiteral(
        "INSERT OR IGNORE INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, updated_at) "
        "SELECT 'rev-' || id, patient_id, CASE type WHEN 'Charge' THEN 'Adjustment' ELSE type END, CASE type WHEN "
        "'Charge' THEN amount ELSE -amount END + %1, date + 86400, '', 'c1', %2 FROM ledger_entries WHERE %3");
    exec(reversal.arg(0).arg(now).arg(QStringLiteral("id LIKE 'l%' AND rowid % 9 = 0")));
    exec(reversal.arg(0).arg(now).arg(QStringLiteral("id LIKE 'rev-%' AND rowid % 3 = 0")));
    exec(reversal.arg(0.01).arg(now).arg(QStringLiteral("id LIKE 'l%' AND rowid % 11 = 0")));
    exec(QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                        "updated_at) VALUES ('stray', 'nobody', 'Charge', 99, %1, '', 'c1', %1)")
             .arg(now - 86400 * 90));
    for (int t = 0; t < 12; ++t) {
        const QString id = QStringLiteral("twin%1").arg(t);
        w.patient(id, t % 3 == 0 ? QStringLiteral("کاظم") : t % 3 == 1 ? QStringLiteral("كاظم") : QStringLiteral("Twin"),
                  t % 3 == 2 ? QStringLiteral("Same") : QStringLiteral("رضایی"));
        exec(QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                            "updated_at) VALUES ('%1-c', '%1', 'Charge', 80, %2, '', 'c1', %3)")
                 .arg(id)
                 .arg(now - 86400 * (100 + t % 2))
                 .arg(now));
    }
    // ledgers whose totals differ from zero by rounding alone, in one order and the other
    const char *const noise[][3] = {{"Charge", "Charge", "Payment"}, {"Payment", "Payment", "Charge"},
                                    {"Charge", "Payment", "Charge"}};
    for (int t = 0; t < 3; ++t) {
        const QString id = QStringLiteral("noise%1").arg(t);
        w.patient(id, QStringLiteral("Noise"), QString::number(t));
        const double amounts[] = {0.1, 0.2, 0.3};
        for (int k = 0; k < 3; ++k)
            w.ledger(QStringLiteral("%1-%2").arg(id).arg(k), id, QString::fromLatin1(noise[t][k]),
                     t == 2 && k == 2 ? 0.1 + 0.2 - 0.3 + 0.3 : amounts[(t + k) % 3], kNow.addDays(-45 - k));
    }
    exec(numbers + QStringLiteral("INSERT INTO treatment_plans (id, patient_id, plan_date, status, clinic_id, created_at, "
                                  "updated_at, deleted) SELECT 'pl' || i, 'p' || i, %1, CASE i % 3 WHEN 0 THEN "
                                  "'Accepted' ELSE 'Proposed' END, 'c1', %1, %1, CASE WHEN i % 19 = 0 THEN 1 ELSE 0 END "
                                  "FROM n WHERE i % 2 = 0")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO treatment_plan_items (id, plan_id, procedure_code, description, fee, status, "
                                  "acceptance, visit_number, clinic_id, updated_at, deleted) SELECT 'it' || i || '-' || "
                                  "k, 'pl' || i, 'D2391', 'Composite', 40 + (i % 7) * 15.5, CASE WHEN (i + k) % 6 = 0 "
                                  "THEN 'Completed' ELSE 'Planned' END, CASE (i + k) % 4 WHEN 0 THEN 'Accepted' WHEN 1 "
                                  "THEN 'Declined' ELSE 'Undecided' END, k + 1, 'c1', %1, CASE WHEN (i + k) % 23 = 0 "
                                  "THEN 1 ELSE 0 END FROM n, %2 WHERE i % 2 = 0 AND k < 3")
                       .arg(now)
                       .arg(fourLines));
    exec(QStringLiteral("INSERT INTO treatment_plan_items (id, plan_id, procedure_code, description, fee, status, "
                        "acceptance, visit_number, clinic_id, updated_at) VALUES ('loose', 'no-plan', 'D1', 'x', 50, "
                        "'Planned', 'Accepted', 1, 'c1', %1)")
             .arg(now));
    exec(QStringLiteral("UPDATE appointments SET plan_id = 'pl' || SUBSTR(patient_id, 2), visit_number = rowid % 3 + 1 "
                        "WHERE rowid % 8 = 0"));
}

// The aging feed as the services read it before: the landed statement, every row mapped to a ledger entry and
// the cancelling pairs taken out by the landed rule.
QList<ArLedgerEntry> landedAgingFeed(test::AnalyticsWorld &w)
{
    const auto rs = test::run(w.db->query(QStringLiteral(
        "SELECT id, patient_id, type, amount, date FROM ledger_entries WHERE deleted = 0 AND patient_id IN "
        "(SELECT id FROM patients WHERE deleted = 0) AND patient_id IN (SELECT owing.patient_id FROM ledger_entries "
        "AS owing WHERE owing.deleted = 0 GROUP BY owing.patient_id HAVING TOTAL(owing.amount) FILTER (WHERE "
        "owing.type = 'Charge') - TOTAL(owing.amount) FILTER (WHERE NOT owing.type = 'Charge') > 0.0)")));
    QList<LedgerEntry> rows;
    for (const auto &row : rs.rows) {
        LedgerEntry e;
        e.id = row[0].toString();
        e.patientId = row[1].toString();
        e.type = row[2].toString();
        e.amount = row[3].toDouble();
        e.date = QDateTime::fromSecsSinceEpoch(row[4].toLongLong());
        rows << e;
    }
    return AnalyticsService::agingEntries(rows, [](const QString &) { return true; });
}

QHash<QString, QString> liveNames(test::AnalyticsWorld &w)
{
    QHash<QString, QString> out;
    for (const auto &row :
         test::run(w.db->query(QStringLiteral("SELECT id, first_name, last_name FROM patients WHERE deleted = 0"))).rows)
        out.insert(row[0].toString(), practiceDisplayName(row[1].toString(), row[2].toString()));
    return out;
}

// reactivationCandidates as the service read it before: every live patient and visit mapped, the backlog, the
// past-due balances and the recalls of the public worklists, merged and ranked.
QList<ReactivationCandidate> landedReactivation(test::AnalyticsWorld &w)
{
    const QDateTime now = w.now();
    const QDateTime today = startOfLocalDay(now);
    QHash<QString, QList<Appointment>> visits;
    for (const auto &row : test::run(w.db->select(db::appointmentsTable(), QStringLiteral("deleted = 0")))) {
        const Appointment a = schedule_mapping::appointmentOf(row);
        visits[a.patientId] << a;
    }
    const QHash<QString, QString> names = liveNames(w);
    QHash<QString, QString> eligible;
    QSet<QString> off;
    for (const auto &row : test::run(w.db->query(QStringLiteral("SELECT id, status, deleted FROM patients"))).rows) {
        const QString id = row[0].toString();
        if (row[2].toInt() != 0 || !PatientStatus::inWorkingSet(row[1].toString())) {
            off.insert(id);
            continue;
        }
        const QList<Appointment> of = visits.value(id);
        if (std::none_of(of.begin(), of.end(), [&](const Appointment &a) { return visitStillComing(a, today); }))
            eligible.insert(id, names.value(id));
    }

    // the backlog
    QHash<QString, QString> patientOfPlan;
    for (const auto &row : test::run(w.db->query(QStringLiteral("SELECT id, patient_id FROM treatment_plans WHERE deleted = 0"))).rows)
        patientOfPlan.insert(row[0].toString(), row[1].toString());
    QSet<QString> booked;
    for (const auto &row : test::run(w.db->query(QStringLiteral(
                                         "SELECT plan_id, visit_number, visit_status FROM appointments WHERE deleted = 0 "
                                         "AND plan_id IS NOT NULL AND visit_number IS NOT NULL")))
                               .rows)
        if (!isTerminalVisitState(VisitStatus::normalize(row[2].toString())))
            booked.insert(row[0].toString() + QLatin1Char('\n') + QString::number(row[1].toLongLong()));
    QStringList order;
    QHash<QString, TreatmentBacklog> tallies;
    QHash<QString, QSet<QString>> acceptedPlans;
    for (const auto &row : test::run(w.db->query(QStringLiteral("SELECT plan_id, visit_number, acceptance, fee FROM "
                                                                "treatment_plan_items WHERE deleted = 0 AND status = "
                                                                "'Planned'")))
                               .rows) {
        const QString plan = row[0].toString();
        if (!patientOfPlan.contains(plan) || row[2].toString() == QStringLiteral("Declined") ||
            booked.contains(plan + QLatin1Char('\n') + QString::number(row[1].toLongLong())))
            continue;
        const QString patient = patientOfPlan.value(plan);
        if (!tallies.contains(patient))
            order << patient;
        TreatmentBacklog &t = tallies[patient];
        t.value += row[3].toDouble();
        if (row[2].toString() == QStringLiteral("Accepted")) {
            t.acceptedValue += row[3].toDouble();
            acceptedPlans[patient].insert(plan);
        }
    }
    QList<TreatmentBacklog> backlog;
    for (const QString &p : order)
        if (names.contains(p) && !off.contains(p))
            backlog << TreatmentBacklog{p, names.value(p), tallies[p].value, tallies[p].acceptedValue,
                                        int(acceptedPlans.value(p).size())};
    std::stable_sort(backlog.begin(), backlog.end(), [](const TreatmentBacklog &a, const TreatmentBacklog &b) {
        if (a.acceptedValue != b.acceptedValue)
            return a.acceptedValue > b.acceptedValue;
        return a.value > b.value;
    });

    // the past-due balances
    QList<BalanceDue> pastDue;
    for (const ArPatientOverdue &o : overdueByPatient(landedAgingFeed(w), now, w.config.overdueBalanceDays))
        pastDue << BalanceDue{o.patientId, names.value(o.patientId, o.patientId), o.amount};
    std::stable_sort(pastDue.begin(), pastDue.end(), [](const BalanceDue &a, const BalanceDue &b) { return a.amount > b.amount; });

    QList<double> values;
    for (const TreatmentBacklog &b : backlog)
        if (eligible.contains(b.patientId))
            values << b.value;
    for (const BalanceDue &b : pastDue)
        if (eligible.contains(b.patientId))
            values << b.amount;
    const double visitValue = recallVisitValueFor(w.config.procedureCatalog.feeFor(QStringLiteral("D1110")),
                                                  w.config.procedureCatalog.feeFor(QStringLiteral("D0120")), values);
    QStringList mergedOrder;
    QHash<QString, ReactivationCandidate> merged;
    auto merge = [&](const QString &patient, double unscheduled, double balance, int recallDays) {
        if (!eligible.contains(patient))
            return;
        if (!merged.contains(patient)) {
            mergedOrder << patient;
            merged.insert(patient, ReactivationCandidate{patient, eligible.value(patient), 0, 0, 0, visitValue});
        }
        ReactivationCandidate &c = merged[patient];
        c.unscheduled += unscheduled;
        c.balance += balance;
        if (recallDays != 0)
            c.recall = recallDays;
    };
    for (const TreatmentBacklog &b : backlog)
        merge(b.patientId, b.value, 0, 0);
    for (const BalanceDue &b : pastDue)
        merge(b.patientId, 0, b.amount, 0);
    for (const RecallCandidate &r : landedRecalls(w, true))
        if (r.overdueDays(now) > 0)
            merge(r.patientId, 0, 0, r.overdueDays(now));
    QList<ReactivationCandidate> candidates;
    for (const QString &p : mergedOrder)
        candidates << merged.value(p);
    return rankReactivation(candidates);
}

} // namespace

TEST(WorklistReads, ReactivationIsTheLandedRulesListInItsOrder)
{
    test::AnalyticsWorld w(kNow);
    seed(w);
    seedMoney(w);
    const auto landed = landedReactivation(w);
    const auto read = w.wait(w.operations.reactivationCandidates());
    ASSERT_GT(landed.size(), 100);
    ASSERT_EQ(read.size(), landed.size());
    int recalled = 0;
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].patientId, landed[i].patientId);
        EXPECT_EQ(read[i].name, landed[i].name);
        EXPECT_EQ(read[i].unscheduled, landed[i].unscheduled);
        EXPECT_EQ(read[i].balance, landed[i].balance);
        EXPECT_EQ(read[i].recall, landed[i].recall);
        EXPECT_EQ(read[i].visitValue, landed[i].visitValue);
        recalled += landed[i].recall > 0 ? 1 : 0;
    }
    EXPECT_GT(recalled, 0);
}

TEST(WorklistReads, ArAgingIsTheLandedReportInItsOrder)
{
    test::AnalyticsWorld w(kNow);
    seed(w);
    seedMoney(w);
    const QHash<QString, QString> names = liveNames(w);
    QList<ArAgingRow> landed;
    for (const ArPatientAging &a : ageReceivablesByPatient(landedAgingFeed(w), w.now()))
        landed << ArAgingRow{a.patientId, names.value(a.patientId, a.patientId), a.current, a.days31to60, a.days61to90,
                             a.over90};
    std::stable_sort(landed.begin(), landed.end(), [](const ArAgingRow &a, const ArAgingRow &b) {
        if (a.total() != b.total())
            return a.total() > b.total();
        return compareCollated(a.name, b.name) < 0;
    });
    const ArAgingReport read = w.wait(w.reports.arAging());
    ASSERT_GT(landed.size(), 100);
    ASSERT_EQ(read.rows.size(), landed.size());
    for (qsizetype i = 0; i < read.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.rows[i].patientId, landed[i].patientId);
        EXPECT_EQ(read.rows[i].name, landed[i].name);
        EXPECT_EQ(read.rows[i].current, landed[i].current);
        EXPECT_EQ(read.rows[i].days30, landed[i].days30);
        EXPECT_EQ(read.rows[i].days60, landed[i].days60);
        EXPECT_EQ(read.rows[i].days90, landed[i].days90);
    }
}

TEST(WorklistReads, RecallsDueAreTheLandedRulesListInItsOrder)
{
    test::AnalyticsWorld w(kNow);
    seed(w);
    for (const bool includeInactive : {false, true}) {
        SCOPED_TRACE(includeInactive);
        const auto landed = landedRecalls(w, includeInactive);
        const auto read = w.wait(w.operations.recallsDue(includeInactive, kNow));
        ASSERT_FALSE(landed.isEmpty());
        ASSERT_EQ(read.size(), landed.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read[i].patientId, landed[i].patientId);
            EXPECT_EQ(read[i].patientName, landed[i].patientName);
            EXPECT_EQ(read[i].lastVisit, landed[i].lastVisit);
            EXPECT_EQ(read[i].due, landed[i].due);
            EXPECT_EQ(read[i].chasing, landed[i].chasing);
        }
    }
}

TEST(WorklistReads, TheBoardNamesTheDaysPatientsAndCountsBirthdaysAsTheLandedRulesDo)
{
    test::AnalyticsWorld w(kNow);
    seed(w);
    QHash<QString, Patient> live;
    QList<Patient> all;
    for (const auto &row : test::run(w.db->select(db::patientsTable(), QStringLiteral("deleted = 0")))) {
        const Patient p = patient_mapping::toEntity(row);
        live.insert(p.id, p);
        all << p;
    }
    const TodayBoard board = w.wait(w.operations.today(kNow));
    ASSERT_FALSE(board.appointments.isEmpty());
    for (const TodayAppointment &a : board.appointments) {
        SCOPED_TRACE(a.id.toStdString());
        const auto it = live.constFind(a.patientId);
        EXPECT_EQ(a.patientName, it == live.cend() ? a.patientId : practiceDisplayName(it->firstName, it->lastName));
    }
    const int birthdays = int(upcomingBirthdays(all, jalaliBirthdays(w.config.defaultLocale), kNow).size());
    EXPECT_GT(birthdays, 0);
    EXPECT_EQ(board.birthdaysSoon, birthdays);
    EXPECT_EQ(board.recallsDue, int(landedRecalls(w, false).size()));
}
