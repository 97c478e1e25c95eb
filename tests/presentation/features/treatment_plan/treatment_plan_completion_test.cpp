// Completing, undoing and removing plan lines through the holder, over the real stores of one device.
#include "treatment_plan_world.h"

#include "core/errors/refusals.h"
#include "domain/use_cases/plan_line_changes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvik;
using test::PlanCompletionWorld;
using test::PlanHolder;

namespace {

// Confirmed an hour into the plan day, a quarter second past the whole second.
const QDateTime kAt = test::kPlanDay.addMSecs(3600 * 1000 + 250);

struct Completion {
    std::exception_ptr outcome;
    OneShot<MaterialTake> take;
};

Completion complete(PlanHolder &h, const TreatmentPlanItem &seen, QList<TreatmentMaterial> materials,
                    QDateTime at = kAt)
{
    CompleteItem e{seen, std::move(materials), at, {}, {}};
    Completion c{nullptr, e.take};
    c.outcome = h.write(std::move(e));
    return c;
}

std::exception_ptr undo(PlanHolder &h, const TreatmentPlanItem &seen, std::optional<QDateTime> at = std::nullopt)
{
    return h.write(UndoCompleteItem{seen, at, {}});
}

std::optional<db::TableRow> charge(PlanCompletionWorld &w)
{
    return w.row(db::ledgerEntriesTable(), QStringLiteral("tp-line1"));
}

} // namespace

TEST(TreatmentPlanCompletion, TwoScreensCompletingOneLineChargeItOnce)
{
    struct Case {
        const char *what;
        const char *visitStatus; // of the plan visit's appointment
        const char *provider;
    };
    const std::vector<Case> cases{
        {"the plan visit's arrived appointment credits its provider", "arrived", "prov-visit"},
        {"a visit not yet arrived leaves the member's provider", "scheduled", "prov-member"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlanCompletionWorld w(QStringLiteral("twice%1.db").arg(++n));
        const TreatmentPlanItem line = w.seed();
        w.bookVisit("v1", QString::fromLatin1(c.visitStatus), "prov-visit", kAt.addSecs(-1800), QStringLiteral("plan1"), 1);
        PlanHolder first(test::planActionsOf(w));
        PlanHolder second(test::planActionsOf(w));
        first.load("p1");
        second.load("p1");

        CompleteItem a{line, w.seededMaterials(), kAt, {}, PlanWriteDone()};
        CompleteItem b{line, w.seededMaterials(), kAt.addSecs(2), {}, PlanWriteDone()};
        first.bloc->add(a);
        second.bloc->add(b);
        EXPECT_FALSE(test::awaitOutcome(*a.done));
        EXPECT_EQ(test::outcomeText(test::awaitOutcome(*b.done)),
                  QStringLiteral("PlanLineChanged: alreadyCompleted"));
        EXPECT_FALSE(b.take.isDone());
        first.settle();
        second.settle();

        const auto entries = test::run(w.ledger->getLedgerForPatient("p1"));
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].id, QStringLiteral("tp-line1"));
        EXPECT_EQ(entries[0].type, QStringLiteral("Charge"));
        EXPECT_EQ(entries[0].amount, 120);
        EXPECT_EQ(entries[0].date.toSecsSinceEpoch(), test::kPlanDay.toSecsSinceEpoch() + 3600);
        EXPECT_EQ(entries[0].description, QStringLiteral("Composite filling — one surface · #16"));
        EXPECT_EQ(entries[0].providerId, QString::fromLatin1(c.provider));
        EXPECT_EQ(w.movements(), (QStringList{"use:m1:0 -2 used", "use:m2:0 -1 used"}));
        EXPECT_EQ(w.onHand(w.itemA), 3);
        EXPECT_EQ(w.onHand(w.itemB), 2);
        ASSERT_TRUE(a.take.isDone());
        EXPECT_TRUE(a.take.value()->isComplete());
        EXPECT_EQ(w.lineStatus(), QStringLiteral("Completed"));
        EXPECT_EQ(w.row(db::treatmentPlansTable(), "plan1")->text(QStringLiteral("status")), QStringLiteral("Completed"));
        EXPECT_EQ(first.itemStatuses(), QStringList{"line1 Completed"});
        EXPECT_EQ(second.itemStatuses(), QStringList{"line1 Completed"});
    }
}

TEST(TreatmentPlanCompletion, AFeeChangedElsewhereAfterTheSheetOpenedIsRefused)
{
    PlanCompletionWorld w;
    const TreatmentPlanItem seen = w.seed();
    PlanHolder h(test::planActionsOf(w));
    h.load("p1");
    test::run(w.plans->updateItemFee("line1", 150)); // another device reprices it
    const Completion c = complete(h, seen, w.seededMaterials());
    EXPECT_EQ(test::outcomeText(c.outcome), QStringLiteral("PlanLineChanged: repriced"));
    EXPECT_EQ(w.lineStatus(), QStringLiteral("Planned"));
    EXPECT_FALSE(charge(w));
    EXPECT_TRUE(w.movements().isEmpty());
}

TEST(TreatmentPlanCompletion, WhatStockCannotGiveIsHandedBackInTheTake)
{
    PlanCompletionWorld w;
    const TreatmentPlanItem line = w.seed();
    const QString scarce = test::run(w.items->createItem("Retraction cord", 1, "pc", std::nullopt, 0)).id;
    PlanHolder h(test::planActionsOf(w));
    h.load("p1");
    const QList<TreatmentMaterial> confirmed{PlanCompletionWorld::materialOf("mLow", "line1", scarce, 2),
                                             PlanCompletionWorld::materialOf("mAway", "line1", "not-on-this-device", 1)};
    const Completion c = complete(h, line, confirmed);
    ASSERT_FALSE(c.outcome);
    EXPECT_EQ(w.movements(), QStringList{"use:mLow:0 -1 used"});
    EXPECT_EQ(w.onHand(scarce), 0);
    const MaterialTake take = *c.take.value();
    ASSERT_EQ(take.takenShort.size(), 1);
    EXPECT_EQ(take.takenShort[0].id, QStringLiteral("mLow"));
    EXPECT_EQ(take.takenShort[0].consumedQty, 1);
    EXPECT_EQ(take.takenShort[0].qty, 2);
    ASSERT_EQ(take.notStocked.size(), 1);
    EXPECT_EQ(take.notStocked[0].id, QStringLiteral("mAway"));
    // the confirmed list replaced the planned one
    EXPECT_EQ(h.loaded()->materials.value("line1").size(), 2);
    EXPECT_TRUE(w.row(db::treatmentMaterialsTable(), "m1")->boolean(QStringLiteral("deleted")));
}

TEST(TreatmentPlanCompletion, AFreeLineCompletesWithoutACharge)
{
    PlanCompletionWorld w;
    const TreatmentPlanItem line = w.seed(0);
    PlanHolder h(test::planActionsOf(w));
    h.load("p1");
    EXPECT_FALSE(complete(h, line, w.seededMaterials()).outcome);
    EXPECT_EQ(w.lineStatus(), QStringLiteral("Completed"));
    EXPECT_TRUE(test::run(w.ledger->getLedgerForPatient("p1")).isEmpty());
}

// A failure anywhere inside a completion, an undo or a removal leaves every row as it was.
TEST(TreatmentPlanCompletion, EachWriteHappensWhollyOrNotAtAll)
{
    enum class Op { complete, undo, removeLine, removePlan };
    struct Case {
        const char *what;
        Op op;
        std::function<void(PlanCompletionWorld &)> breakIt;
        const char *error;
        double fee = 120;
    };
    auto cut = [](SyncFaultPoint p) { return [p](PlanCompletionWorld &w) { test::cutAt(w, p); }; };
    const auto scope = [](PlanCompletionWorld &w) { w.signInAs(test::linkedAssistant()); };
    const auto none = [](PlanCompletionWorld &) { };
    const std::vector<Case> cases{
        {"completion: the charge refused by the money rules", Op::complete, none,
         "InvalidLedgerEntry: tp-line1 (notFinite)", std::numeric_limits<double>::infinity()},
        {"completion: the plan gate refuses the patient", Op::complete, scope,
         "DoctorScopeRefused: outside the doctor scope"},
        {"completion: cut after the local write", Op::complete, cut(SyncFaultPoint::afterLocalWrite), "sync interrupted"},
        {"completion: cut after an outbox row", Op::complete, cut(SyncFaultPoint::afterOutboxRow), "sync interrupted"},
        {"completion: cut after an audit row", Op::complete, cut(SyncFaultPoint::afterAuditRow), "sync interrupted"},
        {"undo: the plan gate refuses the patient", Op::undo, scope, "DoctorScopeRefused: outside the doctor scope"},
        {"undo: cut after the local write", Op::undo, cut(SyncFaultPoint::afterLocalWrite), "sync interrupted"},
        {"undo: cut after an outbox row", Op::undo, cut(SyncFaultPoint::afterOutboxRow), "sync interrupted"},
        {"undo: cut after an audit row", Op::undo, cut(SyncFaultPoint::afterAuditRow), "sync interrupted"},
        {"line removal: cut after the local write", Op::removeLine, cut(SyncFaultPoint::afterLocalWrite),
         "sync interrupted"},
        {"line removal: cut after an audit row", Op::removeLine, cut(SyncFaultPoint::afterAuditRow), "sync interrupted"},
        {"plan removal: the plan gate refuses the patient", Op::removePlan, scope,
         "DoctorScopeRefused: outside the doctor scope"},
        {"plan removal: cut after an outbox row", Op::removePlan, cut(SyncFaultPoint::afterOutboxRow),
         "sync interrupted"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlanCompletionWorld w(QStringLiteral("whole%1.db").arg(++n));
        w.signInAsOwnerWithChartRight();
        TreatmentPlanItem line = w.seed();
        if (c.fee != 120) {
            // a fee no charge can carry, as a damaged row would hold it
            line.fee = c.fee;
            test::run(w.db->execute(QStringLiteral("UPDATE treatment_plan_items SET fee = ?"), {c.fee},
                                    {QStringLiteral("treatment_plan_items")}));
        }
        PlanHolder h(test::planActionsOf(w));
        h.load("p1");
        if (c.op == Op::undo) {
            ASSERT_FALSE(complete(h, line, w.seededMaterials()).outcome);
        }
        const QStringList before = w.everything();
        const QString statusBefore = w.lineStatus();

        c.breakIt(w);
        std::exception_ptr outcome;
        OneShot<MaterialTake> take;
        switch (c.op) {
        case Op::complete: {
            const Completion done = complete(h, line, w.seededMaterials());
            outcome = done.outcome;
            take = done.take;
            break;
        }
        case Op::undo: outcome = undo(h, line); break;
        case Op::removeLine: outcome = h.write(DeletePlanItem{"line1", "plan1", {}}); break;
        case Op::removePlan: outcome = h.write(DeletePlan{"plan1", {}}); break;
        }
        w.cut = nullptr;
        EXPECT_EQ(test::outcomeText(outcome), QString::fromUtf8(c.error));
        EXPECT_FALSE(take.isDone());
        EXPECT_EQ(w.everything(), before);
        EXPECT_EQ(w.lineStatus(), statusBefore);
        EXPECT_EQ(h.itemStatuses(), QStringList{"line1 " + statusBefore});
    }
}

TEST(TreatmentPlanCompletion, ACutAfterTheCommitLeavesTheWholeCompletionWritten)
{
    PlanCompletionWorld w;
    const TreatmentPlanItem line = w.seed();
    PlanHolder h(test::planActionsOf(w));
    h.load("p1");
    test::cutAt(w, SyncFaultPoint::afterCommit);
    const Completion c = complete(h, line, w.seededMaterials());
    w.cut = nullptr;
    EXPECT_EQ(test::outcomeText(c.outcome), QStringLiteral("sync interrupted"));
    EXPECT_FALSE(c.take.isDone());
    EXPECT_EQ(w.lineStatus(), QStringLiteral("Completed"));
    EXPECT_TRUE(charge(w));
    EXPECT_EQ(w.movements(), (QStringList{"use:m1:0 -2 used", "use:m2:0 -1 used"}));
    EXPECT_EQ(h.itemStatuses(), QStringList{"line1 Completed"});
}

TEST(TreatmentPlanCompletion, UndoRefusalsWriteNothing)
{
    struct Case {
        const char *what;
        bool admin;
        std::optional<QDateTime> noticeAt;
        const char *error;
    };
    const std::vector<Case> cases{
        {"an older notice, its charge in another second", true, kAt.addSecs(-5),
         "PlanLineChanged: changedSinceCompleted"},
        {"a charged line undone by a dentist who is not the owner", false, std::nullopt,
         "ChartWriteRefused: chargedCompletion"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlanCompletionWorld w(QStringLiteral("undoref%1.db").arg(++n));
        if (c.admin)
            w.signInAsOwnerWithChartRight();
        const TreatmentPlanItem line = w.seed();
        PlanHolder h(test::planActionsOf(w));
        h.load("p1");
        ASSERT_FALSE(complete(h, line, w.seededMaterials()).outcome);
        const QStringList before = w.everything();
        EXPECT_EQ(test::outcomeText(undo(h, line, c.noticeAt)), QString::fromLatin1(c.error));
        EXPECT_EQ(w.everything(), before);
        EXPECT_EQ(w.onHand(w.itemA), 3);
        EXPECT_FALSE(charge(w)->boolean(QStringLiteral("deleted")));
    }
}

TEST(TreatmentPlanCompletion, AnAdminsUndoReturnsTheStockVoidsTheChargeAndRestoresTheStatus)
{
    PlanCompletionWorld w;
    w.signInAsOwnerWithChartRight();
    const TreatmentPlanItem line = w.seed(120, QStringLiteral("In-Progress"));
    {
        PlanHolder h(test::planActionsOf(w));
        h.load("p1");
        ASSERT_FALSE(complete(h, line, w.seededMaterials()).outcome);
        EXPECT_FALSE(undo(h, line, kAt)); // from the notice, in this holder
        EXPECT_EQ(w.lineStatus(), QStringLiteral("In-Progress"));
        EXPECT_EQ(w.movements(), (QStringList{"ret:m1:0 2 returned", "ret:m2:0 1 returned", "use:m1:0 -2 used",
                                              "use:m2:0 -1 used"}));
        EXPECT_EQ(w.onHand(w.itemA), 5);
        EXPECT_EQ(w.onHand(w.itemB), 3);
        EXPECT_TRUE(charge(w)->boolean(QStringLiteral("deleted")));
        EXPECT_FALSE(w.row(db::treatmentMaterialsTable(), "m1")->dateTimeOrNull(QStringLiteral("consumed_at")));
        EXPECT_EQ(h.itemStatuses(), QStringList{"line1 In-Progress"});
        TreatmentPlanItem seen = line;
        seen.status = QStringLiteral("In-Progress");
        ASSERT_FALSE(complete(h, seen, w.seededMaterials(), kAt.addSecs(60)).outcome);
    }
    // a page opened anew remembers nothing: the undo from the line's sheet restores "Planned"
    PlanHolder reopened(test::planActionsOf(w));
    reopened.load("p1");
    EXPECT_FALSE(undo(reopened, line));
    EXPECT_EQ(w.lineStatus(), QStringLiteral("Planned"));
    EXPECT_EQ(w.onHand(w.itemA), 5);
    EXPECT_TRUE(w.movements().contains("use:m1:1 -2 used"));
    EXPECT_TRUE(w.movements().contains("ret:m1:1 2 returned"));
}

TEST(TreatmentPlanCompletion, AFreeCompletionIsUndoneByAnyoneWhoMayWritePlans)
{
    PlanCompletionWorld w; // a dentist, not an administrator
    const TreatmentPlanItem line = w.seed(0);
    PlanHolder h(test::planActionsOf(w));
    h.load("p1");
    ASSERT_FALSE(complete(h, line, w.seededMaterials()).outcome);
    EXPECT_FALSE(undo(h, line, kAt));
    EXPECT_EQ(w.lineStatus(), QStringLiteral("Planned"));
    EXPECT_EQ(w.onHand(w.itemA), 5);
}

TEST(TreatmentPlanCompletion, RemovingLinesAndPlans)
{
    PlanCompletionWorld w;
    const TreatmentPlanItem line = w.seed();
    test::run(w.plans->savePlanItem(PlanCompletionWorld::lineOf("line2", 60, "Planned", "plan1", 1)));
    test::run(w.materials->save(PlanCompletionWorld::materialOf("m3", "line2", w.itemA, 1)));
    PlanHolder h(test::planActionsOf(w));
    h.load("p1");

    // a line another device removed: nothing written, nothing reported
    test::run(w.plans->deletePlanItem("line2"));
    h.settle();
    const QStringList before = w.everything();
    h.states.clear();
    EXPECT_FALSE(h.write(DeletePlanItem{"line2", "plan1", {}}));
    EXPECT_EQ(w.everything(), before);
    for (const auto &s : h.states)
        EXPECT_FALSE(std::get<TreatmentPlanLoaded>(s).failure);

    // a completed line stays
    ASSERT_FALSE(complete(h, line, w.seededMaterials()).outcome);
    EXPECT_EQ(test::outcomeText(h.write(DeletePlanItem{"line1", "plan1", {}})),
              QStringLiteral("PlanLineChanged: completedNotRemovable"));
    EXPECT_FALSE(w.row(db::treatmentPlanItemsTable(), "line1")->boolean(QStringLiteral("deleted")));

    // so does a plan with completed work, its plans read again with the plan kept open
    const QStringList withCompleted = w.everything();
    EXPECT_EQ(test::outcomeText(h.write(DeletePlan{"plan1", {}})), QStringLiteral("PlanLineChanged: planHasCompletedWork"));
    EXPECT_EQ(w.everything(), withCompleted);
    EXPECT_EQ(h.loaded()->expandedPlanId, QStringLiteral("plan1"));
    EXPECT_FALSE(h.loaded()->failure);

    // undone, the plan goes with its stock returned and its planned materials
    w.signInAsOwnerWithChartRight();
    ASSERT_FALSE(undo(h, line));
    EXPECT_FALSE(h.write(DeletePlan{"plan1", {}}));
    EXPECT_TRUE(w.row(db::treatmentPlansTable(), "plan1")->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(w.row(db::treatmentPlanItemsTable(), "line1")->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(w.row(db::treatmentMaterialsTable(), "m1")->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(w.onHand(w.itemA), 5);
    EXPECT_TRUE(h.loaded()->plans.isEmpty());
}
