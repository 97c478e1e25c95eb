#include "chart_store_fixture.h"

#include "data/repositories/offline_treatment_plan_repository.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>

using namespace orvik;

namespace {

constexpr int kWrites = 200;

// The same two rows per write (a plan line inserted, its plan updated), each committed on its own, on a
// raw keyed SQLCipher connection in the write-ahead log with synchronous=FULL; milliseconds per write.
double bareWritesMs(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    for (const char *sql :
         {"PRAGMA key = 'bench'", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
          "CREATE TABLE items (id TEXT PRIMARY KEY, plan_id TEXT, tooth_number INTEGER, "
          "procedure_code TEXT, description TEXT, fee REAL, status TEXT, sequence_order INTEGER, "
          "acceptance TEXT, visit_number INTEGER, clinic_id TEXT, updated_at INTEGER, deleted INTEGER)",
          "CREATE TABLE plans (id TEXT PRIMARY KEY, status TEXT, total_estimate REAL, updated_at INTEGER)",
          "INSERT INTO plans VALUES ('plan1', 'Proposed', 0, 0)"})
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_stmt *item = nullptr;
    sqlite3_stmt *plan = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO items VALUES (?, 'plan1', 16, 'D2391', 'Composite', 10, 'Planned', 0, "
                       "'Undecided', 1, 'c1', ?, 0)",
                       -1, &item, nullptr);
    sqlite3_prepare_v2(db, "UPDATE plans SET total_estimate = ?, updated_at = ? WHERE id = 'plan1'", -1, &plan, nullptr);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kWrites; ++i) {
        const QByteArray id = "line-" + QByteArray::number(i);
        sqlite3_bind_text(item, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(item, 2, i);
        sqlite3_step(item);
        sqlite3_reset(item);
        sqlite3_bind_double(plan, 1, 10.0 * (i + 1));
        sqlite3_bind_int64(plan, 2, i);
        sqlite3_step(plan);
        sqlite3_reset(plan);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / kWrites;
    sqlite3_finalize(item);
    sqlite3_finalize(plan);
    sqlite3_close(db);
    return ms;
}

} // namespace

// Not a timed test: prints what one plan-line save with its settlement costs (two rows, two outbox entries
// and their audit rows, in two commits) against bare keyed inserts of the same two rows.
TEST(TreatmentPlanBenchmark, DISABLED_LineWriteWithSettlementAgainstBareInserts)
{
    test::ChartStoreWorld w(QStringLiteral("plan-bench.db"));
    auto plans = OfflineTreatmentPlanRepository::create(w.db, *w.engine);
    TreatmentPlan p;
    p.id = QStringLiteral("plan1");
    p.patientId = QStringLiteral("p1");
    p.planDate = QDateTime::currentDateTime();
    p.status = QStringLiteral("Proposed");
    p.createdAt = p.planDate;
    test::run(plans->savePlan(p));

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kWrites; ++i) {
        TreatmentPlanItem line;
        line.id = QStringLiteral("line-%1").arg(i);
        line.planId = p.id;
        line.toothNumber = 16;
        line.procedureCode = QStringLiteral("D2391");
        line.description = QStringLiteral("Composite");
        line.fee = 10;
        line.status = QStringLiteral("Planned");
        test::run(plans->savePlanItem(line));
    }
    const double store = double(timer.nsecsElapsed()) / 1e6 / kWrites;
    const double bare = bareWritesMs(QDir(test::testHome()).filePath(QStringLiteral("bare-bench.db")));
    std::cout << "per plan-line write, " << kWrites << " writes: store " << store << " ms, bare keyed inserts of the "
              << "same two rows " << bare << " ms, ratio x" << store / bare << std::endl;
}
