// On demand: presentation_tests --gtest_also_run_disabled_tests --gtest_filter='*TreatmentPlanHolderBenchmark*'
#include "treatment_plan_world.h"

#include "domain/use_cases/billing/completion_charge.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;
using test::PlanCompletionWorld;
using test::PlanHolder;

namespace {

constexpr int kPlans = 40;
constexpr int kLines = 20;

QString planId(int p)
{
    return QStringLiteral("plan%1").arg(p, 2, 10, QLatin1Char('0'));
}

// 40 plans of 20 lines, two materials on each line of the newest plan, ten appointments; written in one go.
void seedLargePatient(PlanCompletionWorld &w)
{
    std::function<QCoro::Task<>(db::SqlExecutor &)> body = [](db::SqlExecutor &tx) -> QCoro::Task<> {
        for (int p = 0; p < kPlans; ++p) {
            db::Companion plan(db::treatmentPlansTable());
            plan.set("id", planId(p)).set("patient_id", "p1").set("plan_date", test::kPlanDay.addDays(p))
                .set("status", "Proposed").set("total_estimate", 0.0).set("created_at", test::kPlanDay)
                .set("clinic_id", "c1").set("updated_at", test::kPlanDay).set("deleted", false);
            auto inserting = tx.insert(plan);
            co_await std::move(inserting);
            for (int l = 0; l < kLines; ++l) {
                const QString id = planId(p) + QStringLiteral("-l%1").arg(l);
                db::Companion line(db::treatmentPlanItemsTable());
                line.set("id", id).set("plan_id", planId(p)).set("tooth_number", qint64(11 + l % 8))
                    .set("procedure_code", "D2391").set("description", "Composite").set("fee", 100.0)
                    .set("status", "Planned").set("sequence_order", qint64(l)).set("acceptance", "Undecided")
                    .set("visit_number", qint64(1 + l % 3)).set("clinic_id", "c1").set("updated_at", test::kPlanDay)
                    .set("deleted", false);
                auto insertingLine = tx.insert(line);
                co_await std::move(insertingLine);
                if (p != kPlans - 1)
                    continue;
                for (int m = 0; m < 2; ++m) {
                    db::Companion mat(db::treatmentMaterialsTable());
                    mat.set("id", id + QStringLiteral("-m%1").arg(m)).set("plan_item_id", id).set("item_id", "itemX")
                        .set("item_name", "Item").set("qty", qint64(1)).set("unit", "pc").set("clinic_id", "c1")
                        .set("updated_at", test::kPlanDay);
                    auto insertingMat = tx.insert(mat);
                    co_await std::move(insertingMat);
                }
            }
        }
    };
    test::run(w.db->transaction(body));
    for (int a = 0; a < 10; ++a)
        w.bookVisit(QStringLiteral("v%1").arg(a), "scheduled", "prov-1", test::kPlanDay.addDays(a), planId(a), 1);
}

// The same rows read by key, one statement each, without the holder or the stores.
void bareReads(PlanCompletionWorld &w)
{
    const auto plans = test::run(w.db->query(
        "SELECT * FROM treatment_plans WHERE patient_id = ? AND deleted = 0 ORDER BY plan_date DESC", {"p1"}));
    QVariantList lineIds;
    for (const auto &row : plans.rows) {
        const auto lines = test::run(w.db->query(
            "SELECT * FROM treatment_plan_items WHERE plan_id = ? AND deleted = 0 ORDER BY sequence_order", {row[0]}));
        if (row[0].toString() == planId(kPlans - 1))
            for (const auto &l : lines.rows)
                lineIds << l[0];
    }
    test::run(w.db->query("SELECT * FROM appointments WHERE patient_id = ? AND deleted = 0", {"p1"}));
    QStringList marks(lineIds.size(), QStringLiteral("?"));
    test::run(w.db->query("SELECT * FROM treatment_materials WHERE deleted = 0 AND plan_item_id IN (" + marks.join(',') + ")",
                          lineIds));
}

double msPer(const std::function<void()> &step, int turns)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < turns; ++i)
        step();
    return double(t.nsecsElapsed()) / 1e6 / turns;
}

} // namespace

TEST(TreatmentPlanHolderBenchmark, DISABLED_AFullLoadAndACompletionAgainstTheirBareWork)
{
    PlanCompletionWorld w;
    seedLargePatient(w);
    PlanHolder h(test::planActionsOf(w));
    h.load("p1", planId(kPlans - 1)); // warm
    ASSERT_EQ(h.loaded()->items.size(), kLines);
    bareReads(w);
    const int turns = 10;
    const double load = msPer([&] { h.handle(LoadTreatmentPlans{"p1", planId(kPlans - 1)}); }, turns);
    const double bare = msPer([&] { bareReads(w); }, turns);
    std::printf("full load of %d plans x %d lines: holder %.1f ms, bare keyed reads %.1f ms, ratio x%.2f\n", kPlans,
                kLines, load, bare, load / bare);

    // one completion (line, plan, charge, two materials and their takes) against the same rows written apart
    const QString stockA = test::run(w.items->createItem("A", 100000, "pc", std::nullopt, 0)).id;
    const QString stockB = test::run(w.items->createItem("B", 100000, "pc", std::nullopt, 0)).id;
    test::run(w.plans->savePlan(PlanCompletionWorld::planOf("bench")));
    int next = 0;
    auto freshLine = [&] {
        const QString id = QStringLiteral("bench-%1").arg(next++);
        const TreatmentPlanItem line = PlanCompletionWorld::lineOf(id, 120, "Planned", "bench", next);
        test::run(w.plans->savePlanItem(line));
        const QList<TreatmentMaterial> mats{PlanCompletionWorld::materialOf(id + "-a", id, stockA, 1),
                                            PlanCompletionWorld::materialOf(id + "-b", id, stockB, 1)};
        return std::make_pair(line, mats);
    };
    double one = 0;
    double apart = 0;
    for (int i = 0; i < turns; ++i) {
        const auto [a, aMats] = freshLine();
        QElapsedTimer t;
        t.start();
        test::run(w.writer->complete(a, aMats, test::kPlanDay));
        one += double(t.nsecsElapsed()) / 1e6;
        const auto [b, bMats] = freshLine();
        t.restart();
        test::run(w.plans->updateItemStatus(b.id, "Completed"));
        test::run(w.ledger->addLedgerEntry(
            completionCharge(test::kPlanDay, ProcedureCatalog::builtIn(), b, "p1", std::nullopt)));
        test::run(w.stock->completeItem(b, bMats));
        apart += double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("one completion write %.1f ms, the same rows written apart %.1f ms, ratio x%.2f\n", one / turns,
                apart / turns, one / apart);
}
