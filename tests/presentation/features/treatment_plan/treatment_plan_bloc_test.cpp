// The treatment plan holder over the real stores: loading, following changes, and the write queue.
#include "treatment_plan_world.h"

#include "core/errors/refusals.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;
using test::PlanCompletionWorld;
using test::PlanHolder;

namespace {

void savePlanWithLines(PlanCompletionWorld &w, const QString &planId, const QStringList &lineIds, int day = 0)
{
    TreatmentPlan plan = PlanCompletionWorld::planOf(planId);
    plan.planDate = test::kPlanDay.addDays(day);
    test::run(w.plans->savePlan(plan));
    int seq = 0;
    for (const QString &id : lineIds)
        test::run(w.plans->savePlanItem(PlanCompletionWorld::lineOf(id, 100, QStringLiteral("Planned"), planId, seq++)));
}

QStringList idsOf(const QList<TreatmentPlanItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id;
    return out;
}

bool anyLoading(const QList<TreatmentPlanState> &states)
{
    for (const auto &s : states)
        if (std::holds_alternative<TreatmentPlanLoading>(s))
            return true;
    return false;
}

} // namespace

TEST(TreatmentPlanBloc, LoadsExpandOnlyAPatientsOnePlanOrTheFocus)
{
    struct Case {
        const char *what;
        QStringList plans;
        std::optional<QString> focus;
        std::optional<QString> expanded;
        QStringList items;
        bool materials;
    };
    const std::vector<Case> cases{
        {"one plan, no focus", {"plan1"}, std::nullopt, QStringLiteral("plan1"), {"plan1-a", "plan1-b"}, true},
        {"two plans, no focus", {"plan1", "plan2"}, std::nullopt, std::nullopt, {}, false},
        {"two plans, a focus", {"plan1", "plan2"}, QStringLiteral("plan2"), QStringLiteral("plan2"), {"plan2-a", "plan2-b"},
         false},
        {"a focus that names no plan", {"plan1", "plan2"}, QStringLiteral("gone"), QStringLiteral("gone"), {}, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlanCompletionWorld w(QStringLiteral("load%1.db").arg(++n));
        for (int i = 0; i < c.plans.size(); ++i)
            savePlanWithLines(w, c.plans[i], {c.plans[i] + "-a", c.plans[i] + "-b"}, i);
        test::run(w.materials->save(PlanCompletionWorld::materialOf("mat", "plan1-a", "itemX", 1)));
        PlanHolder h(test::planActionsOf(w));
        h.load(QStringLiteral("p1"), c.focus);
        ASSERT_TRUE(h.loaded());
        EXPECT_EQ(h.loaded()->plans.size(), c.plans.size());
        EXPECT_EQ(h.loaded()->expandedPlanId, c.expanded);
        EXPECT_EQ(idsOf(h.loaded()->items), c.items);
        EXPECT_EQ(h.loaded()->materials.contains(QStringLiteral("plan1-a")), c.materials);
        EXPECT_EQ(h.loaded()->planValues.size(), c.plans.size());
        EXPECT_EQ(h.loaded()->planAcceptance.size(), c.plans.size());
        EXPECT_EQ(h.loaded()->planValues.value(c.plans.first()).total, 200);
        EXPECT_FALSE(h.loaded()->failure);
        EXPECT_TRUE(std::holds_alternative<TreatmentPlanLoading>(h.states.first()));
    }
}

TEST(TreatmentPlanBloc, ASamePatientReloadShowsNoLoadingAndKeepsThePlansWhenItFails)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a"});
    auto plans = std::make_shared<test::RecordingPlans>(w.plans);
    PlanHolder h(test::planActionsOf(w, plans));
    h.load(QStringLiteral("p1"));
    h.states.clear();

    h.load(QStringLiteral("p1"));
    EXPECT_FALSE(anyLoading(h.states));
    ASSERT_TRUE(h.loaded());
    EXPECT_FALSE(h.loaded()->failure);

    plans->failPlanReads = true;
    h.load(QStringLiteral("p1"));
    EXPECT_FALSE(anyLoading(h.states));
    ASSERT_TRUE(h.loaded());
    EXPECT_EQ(h.loaded()->plans.size(), 1);
    ASSERT_TRUE(h.loaded()->failure);
    EXPECT_EQ(errorText(h.loaded()->failure->error), QStringLiteral("plans unreadable"));

    // another patient's first load that fails is an error state
    h.load(QStringLiteral("p2"));
    EXPECT_TRUE(std::holds_alternative<TreatmentPlanError>(h.bloc->state()));
    EXPECT_TRUE(anyLoading(h.states));
}

TEST(TreatmentPlanBloc, AFailedAppointmentReadStillLoadsWithoutScheduledVisits)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a"});
    w.bookVisit("v1", "scheduled", "prov-1", test::kPlanDay.addDays(3), QStringLiteral("plan1"), 1);
    {
        PlanHolder h(test::planActionsOf(w));
        h.load(QStringLiteral("p1"));
        ASSERT_TRUE(h.loaded());
        EXPECT_EQ(h.loaded()->scheduledVisits.value("plan1").value(1), test::kPlanDay.addDays(3));
    }
    TreatmentPlanActions actions = test::planActionsOf(w);
    actions.appointments = std::make_shared<test::UnreadableAppointments>();
    PlanHolder h(actions);
    h.load(QStringLiteral("p1"));
    ASSERT_TRUE(h.loaded());
    EXPECT_EQ(h.loaded()->plans.size(), 1);
    EXPECT_TRUE(h.loaded()->scheduledVisits.isEmpty());
}

TEST(TreatmentPlanBloc, ChangesWhileARebuildWaitsMakeOneRebuildAndAChangeDuringItOneMore)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a"});
    savePlanWithLines(w, "plan2", {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10"}, 1);
    auto plans = std::make_shared<test::RecordingPlans>(w.plans);
    PlanHolder h(test::planActionsOf(w, plans));
    h.load(QStringLiteral("p1"), QStringLiteral("plan2"));
    // plan1's lines are read by the loads and every rebuild, never by the writes' follow-ups (plan2's, which
    // keep plan2 open, so no rebuild is dropped for a change of the open plan)
    const int start = plans->callsOf("items plan1");

    // a write holds the queue; ten changes arrive behind it
    plans->holdVisitWrite = OneShotSignal();
    PlanWriteDone held;
    h.bloc->add(UpdateItemVisit{"nope", "plan2", 2, held}); // names no line: its own write changes nothing
    for (int i = 1; i <= 10; ++i)
        test::run(w.plans->updateItemFee(QStringLiteral("b%1").arg(i), 100 + i));
    test::waitUntil([] { return false; }, 1500); // the watch reports them
    EXPECT_EQ(plans->callsOf("items plan1"), start) << "a rebuild waits for the write queued before it";
    plans->holdVisitWrite->complete();
    test::awaitOutcome(held);
    h.settle();
    EXPECT_EQ(plans->callsOf("items plan1"), start + 1);
    ASSERT_TRUE(h.loaded());
    EXPECT_EQ(h.loaded()->planValues.value("plan2").total, 1000 + 55);

    // a change while a rebuild is reading gives exactly one more
    plans->heldPlan = QStringLiteral("plan1");
    plans->holdItemsOf = OneShotSignal();
    test::run(w.plans->updateItemFee(QStringLiteral("a"), 150));
    ASSERT_TRUE(test::waitUntil([&] { return plans->callsOf("items plan1") == start + 2; }));
    test::run(w.plans->updateItemFee(QStringLiteral("a"), 160));
    test::run(w.plans->updateItemFee(QStringLiteral("a"), 170));
    test::waitUntil([] { return false; }, 1500);
    OneShotSignal gate = *plans->holdItemsOf;
    plans->holdItemsOf.reset();
    gate.complete();
    h.settle();
    EXPECT_EQ(plans->callsOf("items plan1"), start + 3);
    EXPECT_EQ(h.loaded()->planValues.value("plan1").total, 170);
}

TEST(TreatmentPlanBloc, ARebuildIsDroppedAndAskedAgainWhenTheExpandedPlanChangedMeanwhile)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a"});
    savePlanWithLines(w, "plan2", {"b"}, 1);
    auto plans = std::make_shared<test::RecordingPlans>(w.plans);
    PlanHolder h(test::planActionsOf(w, plans));
    h.load(QStringLiteral("p1"));
    ASSERT_EQ(h.loaded()->expandedPlanId, std::nullopt);

    plans->heldPlan = QStringLiteral("plan1");
    plans->holdItemsOf = OneShotSignal();
    const int before = plans->callsOf("plans p1");
    test::run(w.plans->updateItemFee(QStringLiteral("b"), 140));
    ASSERT_TRUE(test::waitUntil([&] { return plans->callsOf("plans p1") == before + 1; }));
    // the user opens plan2 while the rebuild (nothing expanded) reads
    OneShotSignal gate = *plans->holdItemsOf;
    plans->holdItemsOf.reset();
    h.handle(LoadPlanItems{"plan2"});
    ASSERT_EQ(h.loaded()->expandedPlanId, QStringLiteral("plan2"));
    h.states.clear();
    gate.complete();
    h.settle();
    for (const auto &s : h.states)
        EXPECT_EQ(std::get<TreatmentPlanLoaded>(s).expandedPlanId, QStringLiteral("plan2"));
    EXPECT_EQ(plans->callsOf("plans p1"), before + 3) << "the dropped rebuild, the load of plan2, the rebuild again";
    EXPECT_EQ(idsOf(h.loaded()->items), QStringList{"b"});
    EXPECT_EQ(h.loaded()->planValues.value("plan2").total, 140);
}

TEST(TreatmentPlanBloc, AReloadAskedAfterCloseIsDropped)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a"});
    auto plans = std::make_shared<test::RecordingPlans>(w.plans);
    PlanHolder h(test::planActionsOf(w, plans));
    h.load(QStringLiteral("p1"));
    test::run(h.bloc->close());
    const int reads = plans->calls.size();
    h.states.clear();
    h.handle(LoadTreatmentPlans{"p1", std::nullopt});
    h.handle(LoadPlanItems{"plan1"});
    test::run(w.plans->updateItemFee(QStringLiteral("a"), 120)); // no watch any more
    h.settle();
    EXPECT_EQ(plans->calls.size(), reads);
    EXPECT_TRUE(h.states.isEmpty());
}

TEST(TreatmentPlanBloc, AWriteTheGuardRefusesWritesNothingAndIsReported)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a"});
    PlanHolder h(test::planActionsOf(w));
    h.load(QStringLiteral("p1"));
    const QStringList before = w.everything();
    // an owner holds no chart right by role
    w.signInAs(test::memberOf(UserRole::owner, true));
    h.states.clear();

    const std::exception_ptr outcome = h.write(UpdateItemFee{"a", "plan1", 80, {}});
    EXPECT_EQ(test::outcomeText(outcome), QStringLiteral("ChartWriteRefused: noPermission"));
    EXPECT_EQ(w.everything(), before);
    ASSERT_GE(h.states.size(), 2);
    const auto &reported = std::get<TreatmentPlanLoaded>(h.states.first());
    ASSERT_TRUE(reported.failure);
    EXPECT_EQ(reported.failure->error, outcome);
    // then its plan's lines are read again, which clears the failure
    EXPECT_EQ(std::get<TreatmentPlanLoaded>(h.states.last()).expandedPlanId, QStringLiteral("plan1"));
    EXPECT_FALSE(std::get<TreatmentPlanLoaded>(h.states.last()).failure);

    // before anything loaded, the refusal is the error state
    PlanHolder fresh(test::planActionsOf(w));
    const std::exception_ptr early = fresh.write(UpdateItemFee{"a", "plan1", 80, {}});
    EXPECT_EQ(std::get<TreatmentPlanError>(fresh.bloc->state()).error, early);
}

TEST(TreatmentPlanBloc, AcceptingAPlanLandsEveryLineDecisionBeforeThePlanStatus)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a", "b", "c"});
    auto plans = std::make_shared<test::RecordingPlans>(w.plans);
    PlanHolder h(test::planActionsOf(w, plans));
    h.load(QStringLiteral("p1"));
    plans->calls.clear();
    PlanWriteDone last;
    for (const QString id : {"a", "b", "c"})
        h.bloc->add(UpdateItemAcceptance{id, "plan1", "Accepted", {}});
    h.bloc->add(UpdatePlanStatus{"plan1", "Accepted", last});
    EXPECT_FALSE(test::awaitOutcome(last));
    h.settle();
    const QStringList writes = plans->calls.filter(QRegularExpression("^(acceptance|planStatus)"));
    EXPECT_EQ(writes, (QStringList{"acceptance a", "acceptance b", "acceptance c", "planStatus Accepted"}));
    EXPECT_EQ(h.loaded()->plans.first().status, QStringLiteral("Accepted"));
    EXPECT_EQ(h.loaded()->planAcceptance.value("plan1").accepted, 300);
}

TEST(TreatmentPlanBloc, AcceptingAPlanWhoseLinesAreAllDoneLeavesItCompletedAndKeepsItOpen)
{
    PlanCompletionWorld w;
    test::run(w.plans->savePlan(PlanCompletionWorld::planOf("plan1")));
    test::run(w.plans->savePlanItem(PlanCompletionWorld::lineOf("a", 100, "Completed")));
    savePlanWithLines(w, "plan2", {"b"}, 1);
    PlanHolder h(test::planActionsOf(w));
    h.load(QStringLiteral("p1"), QStringLiteral("plan1"));
    EXPECT_FALSE(h.write(UpdatePlanStatus{"plan1", "Accepted", {}}));
    ASSERT_TRUE(h.loaded());
    EXPECT_EQ(h.loaded()->expandedPlanId, QStringLiteral("plan1"));
    for (const auto &p : h.loaded()->plans) {
        if (p.id == QStringLiteral("plan1")) {
            EXPECT_EQ(p.status, QStringLiteral("Completed"));
        }
    }
}

TEST(TreatmentPlanBloc, AWriteRunningWhenTheHolderClosesFinishesQuietly)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan1", {"a"});
    auto plans = std::make_shared<test::RecordingPlans>(w.plans);
    PlanHolder h(test::planActionsOf(w, plans));
    h.load(QStringLiteral("p1"));
    plans->holdVisitWrite = OneShotSignal();
    PlanWriteDone done;
    h.bloc->add(UpdateItemVisit{"a", "plan1", 3, done});
    ASSERT_TRUE(test::waitUntil([&] { return plans->callsOf("visit a") == 1; }));
    test::run(h.bloc->close());
    h.states.clear();
    plans->holdVisitWrite->complete();
    EXPECT_FALSE(test::awaitOutcome(done));
    h.settle();
    EXPECT_TRUE(h.states.isEmpty());
    EXPECT_EQ(test::run(w.plans->getItemsForPlan("plan1")).first().visitNumber, 3);

    // one sent after the close is refused at once
    PlanWriteDone late;
    h.bloc->add(UpdateItemVisit{"a", "plan1", 4, late});
    EXPECT_EQ(test::outcomeText(test::awaitOutcome(late)), QStringLiteral("Bad state: treatment plans closed"));
}

TEST(TreatmentPlanBloc, PlansAndLinesAreCreatedWithTheirMaterialsAndTheNewPlanIsOpened)
{
    PlanCompletionWorld w;
    savePlanWithLines(w, "plan0", {"z"});
    PlanHolder h(test::planActionsOf(w));
    h.load(QStringLiteral("p1"));
    TreatmentPlan plan = PlanCompletionWorld::planOf("plan1");
    plan.planDate = test::kPlanDay.addDays(2);
    const TreatmentPlanItem a = PlanCompletionWorld::lineOf("a", 120, "Planned", "plan1", 0);
    const TreatmentPlanItem b = PlanCompletionWorld::lineOf("b", 80, "Planned", "plan1", 1);
    QMap<QString, QList<TreatmentMaterial>> mats;
    mats.insert("a", {PlanCompletionWorld::materialOf("ma", "a", "itemX", 2)});
    EXPECT_FALSE(h.write(CreatePlanWithItems{plan, {a, b}, mats, {}}));
    ASSERT_TRUE(h.loaded());
    EXPECT_EQ(h.loaded()->expandedPlanId, QStringLiteral("plan1"));
    EXPECT_EQ(idsOf(h.loaded()->items), (QStringList{"a", "b"}));
    EXPECT_EQ(h.loaded()->materials.value("a").size(), 1);

    const TreatmentPlanItem c = PlanCompletionWorld::lineOf("c", 40, "Planned", "plan1", 2);
    EXPECT_FALSE(h.write(AddPlanItems{"plan1", {c}, {}, {}}));
    EXPECT_FALSE(h.write(UpdateItemFee{"b", "plan1", 90, {}}));
    EXPECT_FALSE(h.write(UpdateItemAcceptance{"c", "plan1", "Declined", {}}));
    EXPECT_FALSE(h.write(SaveItemMaterials{b, {PlanCompletionWorld::materialOf("mb", "b", "itemX", 1)}, {}}));
    EXPECT_EQ(idsOf(h.loaded()->items), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(h.loaded()->planValues.value("plan1").total, 250);
    EXPECT_EQ(h.loaded()->planValues.value("plan1").declined, 40);
    EXPECT_EQ(h.loaded()->materials.value("b").first().id, QStringLiteral("mb"));
}
