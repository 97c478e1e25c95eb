#include "../ui_stall_watchdog.h"
#include "analytics_fixture.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace orvik;
using test::local;

namespace {

constexpr int kPatients = 100000;
const QDateTime kNow = test::local(2027, 1, 20, 10, 0);

// Rows generated in SQL so seeding takes seconds: about six visits, three ledger rows, half a plan with
// three items, half a reminder, a fifth of a tag and a quarter of a coverage per patient.
void seed(test::AnalyticsWorld &w)
{
    const qint64 now = kNow.toSecsSinceEpoch();
    auto exec = [&](const QString &sql) { test::run(w.db->execute(sql, {}, {})); };
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(kPatients);
    exec(numbers + QStringLiteral(
                       "INSERT INTO patients (id, first_name, last_name, date_of_birth, family_id, status, clinic_id, "
                       "created_at, updated_at, deleted) SELECT 'p' || i, 'First' || i, 'Last' || i, %1 - (i % 20000) * "
                       "86400 * 2, CASE WHEN i % 7 = 0 THEN 'f' || (i / 7) END, CASE i % 10 WHEN 0 THEN 'inactive' WHEN 1 "
                       "THEN 'archived' ELSE 'active' END, 'c1', %1 - i * 600, %1, 0 FROM n")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO families (id, head_of_household_patient_id, clinic_id, created_at, "
                                  "updated_at) SELECT 'f' || i, 'p' || (i * 7), 'c1', %1, %1 FROM n WHERE i <= %2")
                       .arg(now)
                       .arg(kPatients / 7));
    exec(numbers + QStringLiteral(
                       "INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, status, "
                       "visit_status, confirmation_status, provider_id, clinic_id, created_at, updated_at) SELECT 'a' || i "
                       "|| '-' || k, 'p' || i, %1 - (i % 700) * 86400 + k * 3600 - 86400 * 120 * k + 86400 * 30, %1, "
                       "'Chair ' || (k % 3), CASE (i + k) % 9 WHEN 0 THEN 'Cancelled' WHEN 1 THEN 'No-Show' WHEN 2 THEN "
                       "'Scheduled' ELSE 'Completed' END, 'scheduled', 'unconfirmed', 'dr' || (i % 5), 'c1', %1, %1 FROM "
                       "n, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                       "UNION ALL SELECT 5)")
                       .arg(now));
    exec(numbers + QStringLiteral(
                       "INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, provider_id, "
                       "clinic_id, updated_at) SELECT 'l' || i || '-' || k, 'p' || i, CASE k WHEN 2 THEN 'Payment' ELSE "
                       "'Charge' END, 50 + (i % 40) * 10, %1 - (i % 400) * 86400 - k * 86400, 'Composite · #' || (11 + k), "
                       "'dr' || (i % 5), 'c1', %1 FROM n, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2)")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO treatment_plans (id, patient_id, plan_date, status, clinic_id, created_at, "
                                  "updated_at) SELECT 'pl' || i, 'p' || i, %1 - (i % 300) * 86400, CASE i % 3 WHEN 0 THEN "
                                  "'Accepted' ELSE 'Proposed' END, 'c1', %1, %1 FROM n WHERE i % 2 = 0")
                       .arg(now));
    exec(numbers + QStringLiteral(
                       "INSERT INTO treatment_plan_items (id, plan_id, procedure_code, description, fee, status, "
                       "acceptance, visit_number, clinic_id, updated_at) SELECT 'it' || i || '-' || k, 'pl' || i, 'D2391', "
                       "'Composite', 120, 'Planned', CASE k WHEN 0 THEN 'Accepted' ELSE 'Undecided' END, k + 1, 'c1', %1 "
                       "FROM n, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) WHERE i % 2 = 0")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO reminders (id, patient_id, type, title, due_date, channel, status, "
                                  "clinic_id, updated_at) SELECT 'r' || i, 'p' || i, CASE i % 4 WHEN 0 THEN 'recall' ELSE "
                                  "'custom' END, 'Call', %1 + (i % 60 - 30) * 86400, 'notification', 'pending', 'c1', %1 "
                                  "FROM n WHERE i % 2 = 1")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO patient_tags (id, patient_id, label, created_at, clinic_id, updated_at) "
                                  "SELECT 't' || i, 'p' || i, CASE i % 3 WHEN 0 THEN 'VIP' ELSE 'Diabetic' END, %1, 'c1', "
                                  "%1 FROM n WHERE i % 5 = 0")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO patient_coverages (id, patient_id, payer_id, expiry_date, covers_family, "
                                  "clinic_id, updated_at) SELECT 'cv' || i, 'p' || i, 'dana', %1 + (i % 400 - 30) * 86400, "
                                  "i % 7 = 0, 'c1', %1 FROM n WHERE i % 4 = 0")
                       .arg(now));
}

double msOf(const std::function<void()> &call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Every row and column of the tables, read into memory: the floor any query over them stands on.
double bareRead(test::AnalyticsWorld &w, const QStringList &tables)
{
    return msOf([&] {
        for (const QString &t : tables)
            test::run(w.db->query(QStringLiteral("SELECT * FROM ") + t));
    });
}

void report(const char *what, double ms, double bare)
{
    std::printf("%-28s %9.1f ms  bare read %9.1f ms  ratio x%.2f\n", what, ms, bare, ms / bare);
    std::fflush(stdout);
}

} // namespace

TEST(AnalyticsBenchmark, DISABLED_CallsAgainstABareReadOfTheirTables)
{
    test::AnalyticsWorld w(kNow, QStringLiteral("bench.db"));
    std::printf("seeding took %.1f s\n", msOf([&] { seed(w); }) / 1000);
    std::fflush(stdout);
    const QStringList money{QStringLiteral("patients"), QStringLiteral("ledger_entries")};
    const QStringList dashboard{QStringLiteral("patients"), QStringLiteral("appointments"), QStringLiteral("ledger_entries"),
                                QStringLiteral("treatment_plans"), QStringLiteral("treatment_plan_items"),
                                QStringLiteral("lab_cases")};
    const QStringList board{QStringLiteral("patients"),          QStringLiteral("providers"),
                            QStringLiteral("appointments"),      QStringLiteral("reminders"),
                            QStringLiteral("appointment_requests"), QStringLiteral("inventory_items"),
                            QStringLiteral("lab_cases"),         QStringLiteral("patient_tags"),
                            QStringLiteral("patient_coverages"), QStringLiteral("payer_contracts"),
                            QStringLiteral("families")};
    const QStringList recalls{QStringLiteral("patients"), QStringLiteral("appointments"), QStringLiteral("reminders")};

    test::UiStallWatchdog watchdog;
    auto stall = [&](const char *what) {
        std::printf("%-28s longest UI-thread stall %.1f ms\n", what, watchdog.longestStallMs());
        std::fflush(stdout);
        watchdog.reset();
    };
    report("compute (Gregorian)", msOf([&] { w.wait(w.analytics.compute(false)); }), bareRead(w, dashboard));
    report("compute (Jalali)", msOf([&] { w.wait(w.analytics.compute(true)); }), bareRead(w, dashboard));
    watchdog.reset();
    // Each result is kept until its stall is read: the stall is the call's, not the freeing of what it returned.
    TodayBoard theBoard;
    const double today = msOf([&] { theBoard = w.wait(w.operations.today(kNow)); });
    stall("today");
    report("today", today, bareRead(w, board));
    watchdog.reset();
    QList<RecallCandidate> recalled;
    const double recallMs = msOf([&] { recalled = w.wait(w.operations.recallsDue(false, kNow)); });
    stall("recallsDue");
    report("recallsDue", recallMs, bareRead(w, recalls));
    watchdog.reset(); // the bare reads' results are freed on the UI thread: not the call's stall
    QList<ReactivationCandidate> lapsed;
    const double reactivationMs = msOf([&] { lapsed = w.wait(w.operations.reactivationCandidates()); });
    stall("reactivationCandidates");
    report("reactivationCandidates", reactivationMs,
           bareRead(w, recalls + money + QStringList{QStringLiteral("treatment_plans"),
                                                     QStringLiteral("treatment_plan_items")}));
    report("overdueBalances", msOf([&] { w.wait(w.operations.overdueBalances()); }), bareRead(w, money));
    report("productionByProcedure",
           msOf([&] { w.wait(w.reports.productionByProcedure(local(2026, 1, 1), local(2027, 2, 1))); }),
           bareRead(w, {QStringLiteral("ledger_entries"), QStringLiteral("treatment_plan_items")}));
    watchdog.reset();
    ArAgingReport aged;
    const double agingMs = msOf([&] { aged = w.wait(w.reports.arAging()); });
    stall("arAging");
    report("arAging", agingMs, bareRead(w, money));

    // A burst of 1,000 pulled writes while the board is watched.
    int builds = 0;
    watchdog.reset();
    Subscription watching = w.operations.watchToday().listen([&](const TodayBoard &) { ++builds; });
    ASSERT_TRUE(test::waitUntil([&] { return builds == 1; }, 600000));
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 1000; ++i)
        test::run(w.db->execute(QStringLiteral("UPDATE appointments SET notes = ? WHERE id = ?"),
                                {QString::number(i), QStringLiteral("a%1-0").arg(i + 1)},
                                {QStringLiteral("appointments")}));
    const int before = builds;
    test::run(w.db->query(QStringLiteral("SELECT 1")));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const int seen = builds;
            test::drainEvents();
            return seen == builds && seen > before;
        },
        600000));
    const double burstMs = static_cast<double>(burst.nsecsElapsed()) / 1e6;
    std::printf("watchToday burst: %d builds for 1000 writes, %.1f ms in all, x%.2f of one today call\n",
                builds - 1, burstMs, burstMs / today);
    stall("burst and its builds");
}
