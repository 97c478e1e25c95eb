#include "chart_store_fixture.h"

#include "core/errors/refusals.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/repositories/offline_treatment_plan_repository.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kDay = QDateTime::fromSecsSinceEpoch(1767225600); // 2026-01-01T00:00:00Z

struct PlanWorld : test::ChartStoreWorld {
    std::shared_ptr<OfflineTreatmentPlanRepository> plans = OfflineTreatmentPlanRepository::create(db, *engine);

    explicit PlanWorld(const QString &file = QStringLiteral("plans.db")) : test::ChartStoreWorld(file) { }

    std::optional<db::TableRow> plan(const QString &id)
    {
        return test::run(db->selectOne(db::treatmentPlansTable(), QStringLiteral("id = ?"), {id}));
    }
    std::optional<db::TableRow> item(const QString &id)
    {
        return test::run(db->selectOne(db::treatmentPlanItemsTable(), QStringLiteral("id = ?"), {id}));
    }
    QStringList queuedPlans() { return payloads(QStringLiteral("treatment_plans")); }
    QStringList queuedItems() { return payloads(QStringLiteral("treatment_plan_items")); }
    QStringList everything()
    {
        return dump(db::treatmentPlansTable()) + dump(db::treatmentPlanItemsTable()) + dump(db::outboxEntriesTable());
    }
};

TreatmentPlan planOf(const QString &id, const QString &patient = QStringLiteral("p1"),
                     const QString &status = QStringLiteral("Proposed"))
{
    TreatmentPlan p;
    p.id = id;
    p.patientId = patient;
    p.planDate = kDay;
    p.status = status;
    p.createdAt = kDay;
    return p;
}

TreatmentPlanItem lineOf(const QString &id, double fee, const QString &status = QStringLiteral("Planned"),
                         const QString &acceptance = QStringLiteral("Undecided"),
                         const QString &plan = QStringLiteral("plan1"), int visit = 1)
{
    TreatmentPlanItem i;
    i.id = id;
    i.planId = plan;
    i.toothNumber = 16;
    i.procedureCode = QStringLiteral("D2391");
    i.description = QStringLiteral("Composite");
    i.fee = fee;
    i.status = status;
    i.acceptance = acceptance;
    i.visitNumber = visit;
    return i;
}

QString outcome(QCoro::Task<> task)
{
    try {
        test::run(std::move(task));
        return QStringLiteral("ok");
    } catch (const AppException &e) {
        return e.message();
    }
}

} // namespace

TEST(OfflineTreatmentPlanRepository, SettlementAfterLineChanges)
{
    using Op = std::function<QCoro::Task<>(OfflineTreatmentPlanRepository &)>;
    struct Case {
        const char *what;
        const char *planStatus;
        std::vector<TreatmentPlanItem> lines;
        Op op;
        const char *status;
        double total;
        bool planQueued; // by the operation
    };
    const std::vector<Case> cases{
        {"a declined line does not count",
         "Proposed",
         {lineOf("a", 100)},
         [](auto &s) { return s.savePlanItem(lineOf("b", 50, "Planned", "Declined")); },
         "Proposed",
         100,
         false},
        {"accepting an undecided line of a planned plan settles to the same row",
         "Proposed",
         {lineOf("a", 100), lineOf("b", 40)},
         [](auto &s) { return s.updateItemAcceptance("a", "Accepted"); },
         "Proposed",
         140,
         false},
        {"one line in progress",
         "Accepted",
         {lineOf("a", 100, "Planned", "Accepted"), lineOf("b", 40)},
         [](auto &s) { return s.updateItemStatus("a", "In-Progress"); },
         "In-Progress",
         140,
         true},
        {"every line not declined completed",
         "In-Progress",
         {lineOf("a", 100, "In-Progress"), lineOf("b", 40, "Planned", "Declined")},
         [](auto &s) { return s.updateItemStatus("a", "Completed"); },
         "Completed",
         100,
         true},
        {"reopened with an accepted line",
         "In-Progress",
         {lineOf("a", 100, "In-Progress"), lineOf("b", 40, "Planned", "Accepted")},
         [](auto &s) { return s.updateItemStatus("a", "Planned"); },
         "Accepted",
         140,
         true},
        {"reopened with none accepted",
         "In-Progress",
         {lineOf("a", 100, "In-Progress"), lineOf("b", 40)},
         [](auto &s) { return s.updateItemStatus("a", "Planned"); },
         "Proposed",
         140,
         true},
        {"the last live line of a completed plan deleted",
         "Completed",
         {lineOf("a", 100, "Completed")},
         [](auto &s) { return s.deletePlanItem("a"); },
         "Proposed",
         0,
         true},
        {"declining a completed line changes nothing",
         "Completed",
         {lineOf("a", 100, "Completed")},
         [](auto &s) { return s.updateItemAcceptance("a", "Declined"); },
         "Completed",
         100,
         false},
        {"a fee change",
         "Proposed",
         {lineOf("a", 100)},
         [](auto &s) { return s.updateItemFee("a", 80.5); },
         "Proposed",
         80.5,
         true},
        {"fees are summed unrounded",
         "Proposed",
         {lineOf("a", 0.1)},
         [](auto &s) { return s.savePlanItem(lineOf("b", 0.2)); },
         "Proposed",
         0.30000000000000004,
         true},
        {"completion asked with a planned accepted line",
         "Accepted",
         {lineOf("a", 100, "Planned", "Accepted")},
         [](auto &s) { return s.updatePlanStatus("plan1", "Completed"); },
         "Accepted",
         100,
         true},
        {"acceptance asked with a line in progress",
         "Proposed",
         {lineOf("a", 100, "In-Progress")},
         [](auto &s) { return s.updatePlanStatus("plan1", "Accepted"); },
         "In-Progress",
         100,
         true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlanWorld w(QStringLiteral("settle%1.db").arg(++n));
        test::run(w.plans->savePlan(planOf("plan1", "p1", QString::fromLatin1(c.planStatus))));
        for (const auto &line : c.lines)
            test::run(w.plans->savePlanItem(line));
        // The lines were saved as they are; the plan starts from the stated status.
        test::run(w.db->execute(QStringLiteral("UPDATE treatment_plans SET status = ?"),
                                {QString::fromLatin1(c.planStatus)}, {QStringLiteral("treatment_plans")}));
        const int before = w.queuedPlans().size();
        test::run(c.op(*w.plans));
        const auto row = w.plan("plan1");
        EXPECT_EQ(row->text(QStringLiteral("status")), QString::fromLatin1(c.status));
        EXPECT_EQ(row->real(QStringLiteral("total_estimate")), c.total);
        EXPECT_EQ(w.queuedPlans().size() > before, c.planQueued);
    }
}

TEST(OfflineTreatmentPlanRepository, PayloadsAreTheWholeRowsInColumnOrder)
{
    PlanWorld w;
    TreatmentPlan p = planOf(QStringLiteral("plan1"));
    p.notes = QStringLiteral("upper right first");
    test::run(w.plans->savePlan(p));
    TreatmentPlanItem general = lineOf(QStringLiteral("a"), 120);
    general.toothNumber.reset();
    general.sequenceOrder = 2;
    test::run(w.plans->savePlanItem(general));

    EXPECT_EQ(
        w.queuedPlans(),
        (QStringList{
            QStringLiteral(
                R"({"id":"plan1","patient_id":"p1","plan_date":"2026-01-01T00:00:00.000Z","status":"Proposed","total_estimate":0.0,"notes":"upper right first","created_at":"2026-01-01T00:00:00.000Z","created_by":"u1","clinic_id":"c1","deleted":false})"),
            QStringLiteral(
                R"({"id":"plan1","patient_id":"p1","plan_date":"2026-01-01T00:00:00.000Z","status":"Proposed","total_estimate":120.0,"notes":"upper right first","created_at":"2026-01-01T00:00:00.000Z","created_by":"u1","clinic_id":"c1","deleted":false})"),
        }));
    EXPECT_EQ(
        w.queuedItems(),
        QStringList{QStringLiteral(
            R"({"id":"a","plan_id":"plan1","tooth_number":null,"procedure_code":"D2391","description":"Composite","fee":120.0,"status":"Planned","sequence_order":2,"acceptance":"Undecided","visit_number":1,"clinic_id":"c1","deleted":false})")});

    // The clinic export form of the same rows.
    const auto keysOf = [](const db::TableRow &row) { return json::parse(row.toJsonText())->toObject().keys(); };
    EXPECT_EQ(keysOf(*w.plan(QStringLiteral("plan1"))),
              (QStringList{"id", "patientId", "planDate", "status", "totalEstimate", "notes", "createdAt", "createdBy",
                           "clinicId", "updatedAt", "deleted"}));
    EXPECT_EQ(keysOf(*w.item(QStringLiteral("a"))),
              (QStringList{"id", "planId", "toothNumber", "procedureCode", "description", "fee", "status",
                           "sequenceOrder", "acceptance", "visitNumber", "clinicId", "updatedAt", "deleted"}));
    const auto exported = json::parse(w.plan(QStringLiteral("plan1"))->toJsonText())->toObject();
    EXPECT_EQ(exported.value(QStringLiteral("planDate")).toJson(), QStringLiteral("1767225600000"));
}

TEST(OfflineTreatmentPlanRepository, TheGateRefusesBeforeAnyChange)
{
    PlanWorld w;
    w.bookAppointment(QStringLiteral("a1"), QStringLiteral("p-in"), QStringLiteral("doc-a"));
    w.bookAppointment(QStringLiteral("a2"), QStringLiteral("p-out"), QStringLiteral("doc-b"));
    test::run(w.plans->savePlan(planOf(QStringLiteral("in"), QStringLiteral("p-in"))));
    test::run(w.plans->savePlan(planOf(QStringLiteral("out"), QStringLiteral("p-out"))));
    test::run(w.plans->savePlanItem(lineOf(QStringLiteral("in-1"), 10, "Planned", "Undecided", "in")));
    test::run(w.plans->savePlanItem(lineOf(QStringLiteral("out-1"), 10, "Planned", "Undecided", "out")));

    using Write = std::function<QCoro::Task<>(OfflineTreatmentPlanRepository &)>;
    const std::vector<std::pair<const char *, Write>> writes{
        {"savePlan", [](auto &s) { return s.savePlan(planOf("out", "p-out")); }},
        {"savePlanItem", [](auto &s) { return s.savePlanItem(lineOf("out-2", 5, "Planned", "Undecided", "out")); }},
        {"updatePlanStatus", [](auto &s) { return s.updatePlanStatus("out", "Accepted"); }},
        {"updateItemStatus", [](auto &s) { return s.updateItemStatus("out-1", "Completed"); }},
        {"updateItemAcceptance", [](auto &s) { return s.updateItemAcceptance("out-1", "Accepted"); }},
        {"updateItemFee", [](auto &s) { return s.updateItemFee("out-1", 99); }},
        {"updateItemVisit", [](auto &s) { return s.updateItemVisit("out-1", 2); }},
        {"deletePlanItem", [](auto &s) { return s.deletePlanItem("out-1"); }},
        {"deletePlan", [](auto &s) { return s.deletePlan("out"); }},
        // A stored row of a patient outside the scope may not be taken over by naming one inside it.
        {"savePlan over another patient's plan", [](auto &s) { return s.savePlan(planOf("out", "p-in")); }},
        {"savePlanItem over another patient's line",
         [](auto &s) { return s.savePlanItem(lineOf("out-1", 10, "Planned", "Undecided", "in")); }},
        {"savePlanItem moving a line into another patient's plan",
         [](auto &s) { return s.savePlanItem(lineOf("in-1", 10, "Planned", "Undecided", "out")); }},
    };
    struct Member {
        const char *who;
        MemberFacts facts;
        const char *refusal;
    };
    for (const Member &m :
         {Member{"without the chart right", test::memberOf(UserRole::receptionist), "ChartWriteRefused: noPermission"},
          Member{"narrowed to doc-a", test::linkedAssistant(), "DoctorScopeRefused: outside the doctor scope"}}) {
        w.signInAs(m.facts);
        for (const auto &[name, write] : writes) {
            SCOPED_TRACE(std::string(m.who) + " / " + name);
            const QStringList before = w.everything();
            EXPECT_EQ(outcome(write(*w.plans)), QString::fromLatin1(m.refusal));
            EXPECT_EQ(w.everything(), before);
        }
        // Completing the visit of such a plan starts nothing and raises nothing.
        const QStringList before = w.everything();
        EXPECT_EQ(outcome(w.plans->startVisit(QStringLiteral("out"), 1)), QStringLiteral("ok")) << m.who;
        EXPECT_EQ(w.everything(), before) << m.who;
    }
    // The narrowed member may still write the plans of the patients in scope.
    EXPECT_EQ(outcome(w.plans->updateItemStatus(QStringLiteral("in-1"), QStringLiteral("In-Progress"))),
              QStringLiteral("ok"));
    EXPECT_EQ(w.plan(QStringLiteral("in"))->text(QStringLiteral("status")), QStringLiteral("In-Progress"));
}

TEST(OfflineTreatmentPlanRepository, CascadeCreatorAndUnknownIds)
{
    PlanWorld w;
    test::run(w.plans->savePlan(planOf(QStringLiteral("plan1"))));
    for (const char *id : {"a", "b", "c", "d"})
        test::run(w.plans->savePlanItem(lineOf(QString::fromLatin1(id), 10)));
    test::run(w.plans->deletePlanItem(QStringLiteral("d")));
    const QDateTime dDeletedAt = w.item(QStringLiteral("d"))->dateTime(QStringLiteral("updated_at"));
    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));

    SyncClock::setSkew(std::chrono::hours(-1)); // a clock visibly apart from the earlier writes
    test::run(w.plans->deletePlan(QStringLiteral("plan1")));
    QStringList queued;
    QSet<QString> times;
    for (const auto &row :
         test::run(w.db->select(db::outboxEntriesTable(), QStringLiteral("remote_table LIKE 'treatment_plan%'"), {},
                                QStringLiteral("id")))) {
        const auto p = json::parse(db::OutboxEntry::fromRow(row).payload.value_or(QString()))->toObject();
        queued << p.value(QStringLiteral("id")).toString() + (p.value(QStringLiteral("deleted")).toBool() ? "+" : "-");
        times << p.value(QStringLiteral("updated_at")).toString();
    }
    SyncClock::resetForTests();
    EXPECT_EQ(queued, (QStringList{"plan1+", "a+", "b+", "c+"}));
    EXPECT_EQ(times.size(), 1) << "one time for the whole cascade";
    EXPECT_EQ(w.item(QStringLiteral("d"))->dateTime(QStringLiteral("updated_at")), dDeletedAt);
    EXPECT_TRUE(test::run(w.plans->getItemsForPlan(QStringLiteral("plan1"))).isEmpty());

    // A line saved onto a deleted plan is saved and queued; the plan is not written.
    const int plansBefore = w.queuedPlans().size();
    test::run(w.plans->savePlanItem(lineOf(QStringLiteral("e"), 10)));
    EXPECT_EQ(w.queuedPlans().size(), plansBefore);
    EXPECT_TRUE(w.queuedItems().last().startsWith(QStringLiteral(R"({"id":"e",)")));

    // The stored creator stays; a new plan gets the signed-in user.
    TreatmentPlan authored = planOf(QStringLiteral("plan2"));
    authored.createdBy = QStringLiteral("u7");
    test::run(w.plans->savePlan(authored));
    test::run(w.plans->savePlan(planOf(QStringLiteral("plan2"))));
    EXPECT_EQ(w.plan(QStringLiteral("plan2"))->text(QStringLiteral("created_by")), QStringLiteral("u7"));
    test::run(w.plans->savePlan(planOf(QStringLiteral("plan3"))));
    EXPECT_EQ(w.plan(QStringLiteral("plan3"))->text(QStringLiteral("created_by")), QStringLiteral("u1"));

    // Unknown ids: nothing written, nothing queued, nothing raised.
    const QStringList before = w.everything();
    EXPECT_EQ(outcome(w.plans->updateItemStatus(QStringLiteral("nope"), QStringLiteral("Completed"))),
              QStringLiteral("ok"));
    EXPECT_EQ(outcome(w.plans->updateItemFee(QStringLiteral("nope"), 1)), QStringLiteral("ok"));
    EXPECT_EQ(outcome(w.plans->updatePlanStatus(QStringLiteral("nope"), QStringLiteral("Accepted"))),
              QStringLiteral("ok"));
    EXPECT_EQ(outcome(w.plans->deletePlanItem(QStringLiteral("nope"))), QStringLiteral("ok"));
    EXPECT_EQ(w.everything(), before);
}

TEST(OfflineTreatmentPlanRepository, StartVisitMovesThePlannedLinesOfThatVisit)
{
    PlanWorld w;
    test::run(w.plans->savePlan(planOf(QStringLiteral("plan1"), QStringLiteral("p1"), QStringLiteral("Accepted"))));
    const std::vector<TreatmentPlanItem> lines{
        lineOf("v1", 10, "Planned", "Accepted", "plan1", 1),
        lineOf("v2-a", 10, "Planned", "Accepted", "plan1", 2),
        lineOf("v2-b", 10, "Planned", "Maybe", "plan1", 2),
        lineOf("v2-declined", 10, "Planned", "Declined", "plan1", 2),
        lineOf("v2-done", 10, "Completed", "Accepted", "plan1", 2),
        lineOf("v2-deleted", 10, "Planned", "Accepted", "plan1", 2),
    };
    for (const auto &line : lines)
        test::run(w.plans->savePlanItem(line));
    test::run(w.plans->deletePlanItem(QStringLiteral("v2-deleted")));

    test::run(w.plans->startVisit(QStringLiteral("plan1"), 2));
    QStringList statuses;
    for (const auto &line : lines)
        statuses << line.id + QLatin1Char('=') + w.item(line.id)->text(QStringLiteral("status"));
    EXPECT_EQ(statuses,
              (QStringList{"v1=Planned", "v2-a=In-Progress", "v2-b=In-Progress", "v2-declined=Planned",
                           "v2-done=Completed", "v2-deleted=Planned"}));
    EXPECT_EQ(w.plan(QStringLiteral("plan1"))->text(QStringLiteral("status")), QStringLiteral("In-Progress"));
}

TEST(OfflineTreatmentPlanRepository, ReadsAndPlanChangeEvents)
{
    PlanWorld w;
    TreatmentPlan older = planOf(QStringLiteral("older"));
    older.planDate = kDay.addDays(-3);
    test::run(w.plans->savePlan(older));
    test::run(w.plans->savePlan(planOf(QStringLiteral("newer"))));
    test::run(w.plans->savePlan(planOf(QStringLiteral("gone"))));
    test::run(w.plans->deletePlan(QStringLiteral("gone")));
    test::run(w.plans->savePlan(planOf(QStringLiteral("theirs"), QStringLiteral("p2"))));
    TreatmentPlanItem second = lineOf(QStringLiteral("x"), 10, "Planned", "Undecided", "newer");
    second.sequenceOrder = 2;
    TreatmentPlanItem first = lineOf(QStringLiteral("y"), 10, "Planned", "Undecided", "newer");
    first.sequenceOrder = 1;
    test::run(w.plans->savePlanItem(second));
    test::run(w.plans->savePlanItem(first));

    QStringList plans;
    for (const auto &p : test::run(w.plans->getPlansForPatient(QStringLiteral("p1"))))
        plans << p.id;
    EXPECT_EQ(plans, (QStringList{"newer", "older"}));
    EXPECT_EQ(test::run(firstValue(w.plans->watchPlansForPatient(QStringLiteral("p1")))).size(), 2);
    QStringList lines;
    for (const auto &i : test::run(w.plans->getItemsForPlan(QStringLiteral("newer"))))
        lines << i.id;
    EXPECT_EQ(lines, (QStringList{"y", "x"}));
    EXPECT_TRUE(test::run(w.plans->getPlansForPatient(QStringLiteral("nobody"))).isEmpty());

    int events = 0;
    auto subscription = w.plans->watchPlanChanges(QStringLiteral("p1")).listen([&](const PlanChange &) { ++events; });
    test::drainEvents();
    EXPECT_EQ(events, 0) << "nothing on subscribing";

    test::run(w.plans->updatePlanStatus(QStringLiteral("theirs"), QStringLiteral("Accepted")));
    test::drainEvents();
    EXPECT_EQ(events, 0) << "another patient's plan";

    test::run(w.plans->updateItemVisit(QStringLiteral("x"), 2)); // a line only
    ASSERT_TRUE(test::waitUntil([&] { return events == 1; }));
    test::run(w.plans->deletePlanItem(QStringLiteral("y"))); // the line, then its plan settled
    ASSERT_TRUE(test::waitUntil([&] { return events >= 2; }));
    test::run(w.plans->applyRemotePlan(QJsonObject{{"id", "older"}, {"patient_id", "p1"}, {"notes", "pulled"}}));
    ASSERT_TRUE(test::waitUntil([&] { return events >= 3; }));
}
