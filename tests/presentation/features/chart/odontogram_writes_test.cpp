#include "odontogram_world_fixture.h"

#include "core/errors/refusals.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/treatment_materials_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/sync/sync_engine.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

ChartWriteRefusal refusalOf(const ChartWriteOutcome &o)
{
    try {
        std::rethrow_exception(o.error);
    } catch (const ChartWriteRefused &r) {
        return r.reason();
    } catch (...) {
    }
    ADD_FAILURE() << "not a chart refusal";
    return ChartWriteRefusal::history;
}

QStringList idsOf(const QList<ClinicalRecord> &records)
{
    QStringList out;
    for (const ClinicalRecord &r : records)
        out << r.id;
    return out;
}

// A filling planned on 16/O over a planned caries, with its plan line of fee 120 and two materials.
struct FillingWorld : test::OdontogramWorld {
    ClinicalRecord caries = chart(QStringLiteral("caries"), 16, QStringLiteral("O"), QStringLiteral("CARIES"),
                                  QStringLiteral("PLANNED"));
    ClinicalRecord composite = chart(QStringLiteral("composite"), 16, QStringLiteral("O"), QStringLiteral("COMPOSITE"),
                                     QStringLiteral("PLANNED"), 1);
    TreatmentPlanItem line = planLine(QStringLiteral("L1"), 16, QStringLiteral("D2391"), 120);
    QString resin = material(line, QStringLiteral("Resin"), 10, 2);
    QString bond = material(line, QStringLiteral("Bond"), 5, 1);

    // Completes the filling through the holder.
    ChartWriteOutcome complete(OdontogramCubit &h)
    {
        return test::run(h.setFindingStatus(composite, QStringLiteral("COMPLETED")));
    }

    qint64 lastOutboxId()
    {
        const auto rows = test::run(db->select(db::outboxEntriesTable(), QString(), {}, QStringLiteral("id DESC")));
        return rows.empty() ? 0 : rows.front().integer(QStringLiteral("id"));
    }
    // The tables of the plan, bill and stock written since the outbox id, in the order first written.
    QStringList followUpOrder(qint64 since)
    {
        QStringList order;
        for (const auto &row : test::run(db->select(db::outboxEntriesTable(), QStringLiteral("id > ?"), {since},
                                                    QStringLiteral("id")))) {
            const QString table = row.text(QStringLiteral("remote_table"));
            if ((table == QLatin1String("inventory_transactions") || table == QLatin1String("ledger_entries")
                 || table == QLatin1String("treatment_plan_items"))
                && !order.contains(table))
                order << table;
        }
        return order;
    }
};

} // namespace

TEST(OdontogramStatusChange, CompletingAPlannedFillingCompletesItsLineChargesItTakesItsMaterialsAndRetiresTheCaries)
{
    FillingWorld w;
    auto h = w.holder();
    const ChartWriteOutcome done = w.complete(*h);

    ASSERT_EQ(done.kind, ChartWriteKind::saved);
    ASSERT_TRUE(done.record);
    EXPECT_NE(done.record->id, w.composite.id);
    EXPECT_EQ(done.replaced->id, w.composite.id);
    EXPECT_FALSE(done.record->establishedAt); // work done now
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O COMPOSITE COMPLETED")});
    EXPECT_EQ(idsOf(done.retired), QStringList{QStringLiteral("caries")});
    EXPECT_EQ(done.completedItemId, QStringLiteral("L1"));
    EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), QStringLiteral("Completed"));
    const auto charge = w.charge(QStringLiteral("L1"));
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->amount, 120);
    EXPECT_EQ(charge->type, QStringLiteral("Charge"));
    EXPECT_EQ(charge->providerId, QStringLiteral("prov-me"));
    EXPECT_EQ(charge->date.toSecsSinceEpoch(), done.record->dateRecorded.toSecsSinceEpoch());
    EXPECT_EQ(w.onHand(w.resin), 8);
    EXPECT_EQ(w.onHand(w.bond), 4);
    ASSERT_TRUE(done.take);
    EXPECT_TRUE(done.take->isComplete());
    EXPECT_FALSE(done.planError);
    // the holder shows the new record before the store's watch says so, and keeps showing it after
    EXPECT_EQ(idsOf(h->state().records), QStringList{done.record->id});
    // the old record stays in the history, removed
    bool oldRemoved = false;
    for (const ChartedRecord &c : test::run(w.records->getRecordHistoryForPatient(QStringLiteral("p1"))))
        if (c.record.id == w.composite.id)
            oldRemoved = c.removedAt.has_value();
    EXPECT_TRUE(oldRemoved);
}

TEST(OdontogramStatusChange, CompletingAFindingCompletesThePendingTreatmentThatRanksFirst)
{
    struct Case {
        const char *name;
        std::vector<std::tuple<const char *, const char *, const char *, int>> treatments; // id, code, status, minute
        const char *chosen;
    };
    const Case cases[] = {
        {"in progress first", {{"comp", "COMPOSITE", "PLANNED", 1}, {"amal", "AMALGAM", "IN_PROGRESS", 2}}, "amal"},
        {"then the same procedure", {{"amal", "AMALGAM", "PLANNED", 2}, {"comp", "COMPOSITE", "PLANNED", 1}}, "comp"},
        {"then the later record", {{"early", "COMPOSITE", "PLANNED", 1}, {"late", "COMPOSITE", "PLANNED", 3}}, "late"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::OdontogramWorld w;
        const ClinicalRecord caries =
            w.chart(QStringLiteral("caries"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"));
        for (const auto &[id, code, status, minute] : c.treatments)
            w.chart(QString::fromLatin1(id), 16, QStringLiteral("O"), QString::fromLatin1(code),
                    QString::fromLatin1(status), minute);
        auto h = w.holder();
        const ChartWriteOutcome o = test::run(h->setFindingStatus(caries, QStringLiteral("COMPLETED")));
        ASSERT_EQ(o.kind, ChartWriteKind::saved);
        EXPECT_EQ(o.replaced->id, QString::fromLatin1(c.chosen));
        EXPECT_EQ(idsOf(o.retired), QStringList{QStringLiteral("caries")});
    }
}

TEST(OdontogramStatusChange, ExistingToCompletedIsNoWorkDoneAndTouchesNoPlanLine)
{
    test::OdontogramWorld w;
    const ClinicalRecord filling = w.chart(QStringLiteral("f"), 16, QStringLiteral("O"), QStringLiteral("COMPOSITE"),
                                           QStringLiteral("EXISTING"));
    w.chart(QStringLiteral("caries"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"), -5);
    w.planLine(QStringLiteral("L1"), 16, QStringLiteral("D2391"), 120);
    auto h = w.holder();
    const ChartWriteOutcome o = test::run(h->setFindingStatus(filling, QStringLiteral("COMPLETED")));
    ASSERT_EQ(o.kind, ChartWriteKind::saved);
    EXPECT_EQ(o.record->establishedAt, filling.dateRecorded); // kept as established when it was recorded
    EXPECT_TRUE(o.retired.isEmpty());
    EXPECT_FALSE(o.completedItemId);
    EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), QStringLiteral("Planned"));
    EXPECT_FALSE(w.charge(QStringLiteral("L1")));
    // the same status again changes nothing
    const ChartWriteOutcome again = test::run(h->setFindingStatus(*o.record, QStringLiteral("done")));
    EXPECT_EQ(again.kind, ChartWriteKind::unchanged);
}

TEST(OdontogramStatusChange, ReopeningACompletionUndoesStockChargeAndLineInThatOrderForAnAdminOnly)
{
    FillingWorld w;
    auto h = w.holder();
    const ChartWriteOutcome done = w.complete(*h);
    ASSERT_EQ(done.kind, ChartWriteKind::saved);

    // a dentist may not take the charge off the bill: nothing is written
    const int queued = w.outboxSize(QStringLiteral("clinical_records"));
    const ChartWriteOutcome refused = test::run(h->setFindingStatus(*done.record, QStringLiteral("PLANNED")));
    ASSERT_EQ(refused.kind, ChartWriteKind::refused);
    EXPECT_EQ(refusalOf(refused), ChartWriteRefusal::chargedCompletion);
    EXPECT_EQ(w.outboxSize(QStringLiteral("clinical_records")), queued);
    EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), QStringLiteral("Completed"));

    w.signInAsManager();
    const qint64 mark = w.lastOutboxId();
    // a stale sheet still holding the record before the completion acts on its replacement
    const ChartWriteOutcome reopened = test::run(h->setFindingStatus(w.composite, QStringLiteral("PLANNED")));
    ASSERT_EQ(reopened.kind, ChartWriteKind::saved);
    EXPECT_EQ(reopened.replaced->id, done.record->id);
    EXPECT_EQ(reopened.reopenedItemId, QStringLiteral("L1"));
    EXPECT_FALSE(reopened.planError);
    EXPECT_EQ(w.followUpOrder(mark), (QStringList{QStringLiteral("inventory_transactions"),
                                                  QStringLiteral("ledger_entries"),
                                                  QStringLiteral("treatment_plan_items")}));
    EXPECT_EQ(w.onHand(w.resin), 10);
    EXPECT_EQ(w.onHand(w.bond), 5);
    EXPECT_FALSE(w.charge(QStringLiteral("L1")));
    EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), QStringLiteral("Planned"));
    EXPECT_EQ(w.live(), (QStringList{QStringLiteral("16/O CARIES PLANNED"), QStringLiteral("16/O COMPOSITE PLANNED")}));
}

TEST(OdontogramStatusChange, ACompletedExtractionRetiresPendingWorkButNotWhatReplacesTheTooth)
{
    test::OdontogramWorld w;
    w.chart(QStringLiteral("caries"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"));
    w.chart(QStringLiteral("comp"), 16, QStringLiteral("O"), QStringLiteral("COMPOSITE"), QStringLiteral("PLANNED"), 1);
    w.chart(QStringLiteral("crown"), 16, QStringLiteral("WHOLE"), QStringLiteral("CROWN"), QStringLiteral("PLANNED"), 2);
    w.chart(QStringLiteral("implant"), 16, QStringLiteral("WHOLE"), QStringLiteral("IMPLANT"), QStringLiteral("PLANNED"), 3);
    w.chart(QStringLiteral("bridge"), 16, QStringLiteral("WHOLE"), QStringLiteral("BRIDGE"), QStringLiteral("PLANNED"), 4);
    w.chart(QStringLiteral("other"), 17, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"), 4);
    const ClinicalRecord extract = w.chart(QStringLiteral("x"), 16, QStringLiteral("WHOLE"), QStringLiteral("EXTRACT"),
                                           QStringLiteral("PLANNED"), 5);
    const TreatmentPlanItem line = w.planLine(QStringLiteral("LX"), 16, QStringLiteral("D7140"), 0);
    auto h = w.holder();
    const ChartWriteOutcome o = test::run(h->setFindingStatus(extract, QStringLiteral("COMPLETED")));
    ASSERT_EQ(o.kind, ChartWriteKind::saved);
    QStringList retired = idsOf(o.retired);
    retired.sort();
    EXPECT_EQ(retired, (QStringList{QStringLiteral("caries"), QStringLiteral("comp"), QStringLiteral("crown")}));
    EXPECT_EQ(w.live().size(), 4); // implant, bridge, the other tooth's caries and the extraction
    // a line of fee 0 is completed without a charge
    EXPECT_EQ(o.completedItemId, line.id);
    EXPECT_EQ(w.lineStatus(line.id), QStringLiteral("Completed"));
    EXPECT_FALSE(w.charge(line.id));
}

TEST(OdontogramRemoval, AManagerRemovesAChargedFillingAndTheUndoPutsEverythingBack)
{
    FillingWorld w;
    auto h = w.holder();
    const ChartWriteOutcome done = w.complete(*h);
    ASSERT_EQ(done.kind, ChartWriteKind::saved);

    const ChartWriteOutcome refused = test::run(h->deleteRecord(done.record->id));
    EXPECT_EQ(refusalOf(refused), ChartWriteRefusal::chargedCompletion);
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O COMPOSITE COMPLETED")});

    w.signInAsManager();
    const ChartWriteOutcome removed = test::run(h->deleteRecord(w.composite.id)); // followed to its replacement
    ASSERT_EQ(removed.kind, ChartWriteKind::saved);
    EXPECT_EQ(removed.removed->id, done.record->id);
    EXPECT_EQ(removed.reopenedItemId, QStringLiteral("L1"));
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O CARIES PLANNED")});
    EXPECT_FALSE(w.charge(QStringLiteral("L1")));
    EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), QStringLiteral("Planned"));
    EXPECT_EQ(w.onHand(w.resin), 10);

    const ChartWriteOutcome back = test::run(h->restore(*removed.removed));
    ASSERT_EQ(back.kind, ChartWriteKind::saved);
    EXPECT_EQ(idsOf(back.retired), QStringList{QStringLiteral("caries")});
    EXPECT_EQ(back.completedItemId, QStringLiteral("L1"));
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O COMPOSITE COMPLETED")});
    EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), QStringLiteral("Completed"));
    ASSERT_TRUE(w.charge(QStringLiteral("L1")));
    EXPECT_EQ(w.charge(QStringLiteral("L1"))->amount, 120);
    EXPECT_EQ(w.onHand(w.resin), 8);
    EXPECT_EQ(w.onHand(w.bond), 4);
}

TEST(OdontogramRemoval, AnUnknownRecordIsUnchangedTodayAndRefusedOnAPastDay)
{
    test::OdontogramWorld w;
    auto h = w.holder();
    EXPECT_EQ(test::run(h->deleteRecord(QStringLiteral("nowhere"))).kind, ChartWriteKind::unchanged);
    h->viewAsOf(w.day);
    const ChartWriteOutcome past = test::run(h->deleteRecord(QStringLiteral("nowhere")));
    EXPECT_EQ(past.kind, ChartWriteKind::refused);
    EXPECT_EQ(refusalOf(past), ChartWriteRefusal::history);
}

TEST(OdontogramCorrection, ACompletedCompositeBecomesAnAmalgamOnlyWhenThePlanHasItsLine)
{
    FillingWorld w;
    w.signInAsManager();
    auto h = w.holder();
    const ChartWriteOutcome done = w.complete(*h);
    ASSERT_EQ(done.kind, ChartWriteKind::saved);

    const ChartWriteOutcome refused = test::run(
        h->updateFinding(*done.record, QStringLiteral("AMALGAM"), QStringLiteral("COMPLETED"), QStringLiteral("O")));
    ASSERT_EQ(refused.kind, ChartWriteKind::refused);
    EXPECT_EQ(refusalOf(refused), ChartWriteRefusal::correctionNotOnPlan);
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O COMPOSITE COMPLETED")});

    w.planLine(QStringLiteral("L2"), 16, QStringLiteral("D2140"), 90);
    const ChartWriteOutcome corrected = test::run(
        h->updateFinding(*done.record, QStringLiteral("AMALGAM"), QStringLiteral("COMPLETED"), QStringLiteral("O")));
    ASSERT_EQ(corrected.kind, ChartWriteKind::saved);
    EXPECT_EQ(corrected.record->id, done.record->id); // in place
    EXPECT_EQ(corrected.reopenedItemId, QStringLiteral("L1"));
    EXPECT_EQ(corrected.completedItemId, QStringLiteral("L2"));
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O AMALGAM COMPLETED")});
    EXPECT_FALSE(w.charge(QStringLiteral("L1")));
    ASSERT_TRUE(w.charge(QStringLiteral("L2")));
    EXPECT_EQ(w.charge(QStringLiteral("L2"))->amount, 90);
    EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), QStringLiteral("Planned"));
    EXPECT_EQ(w.lineStatus(QStringLiteral("L2")), QStringLiteral("Completed"));
}

TEST(OdontogramCorrection, EditsThatKeepTheProcedureOrTheStatusAreSavedInPlace)
{
    test::OdontogramWorld w;
    const ClinicalRecord caries = w.chart(QStringLiteral("caries"), 16, QStringLiteral("O"), QStringLiteral("CARIES"),
                                          QStringLiteral("EXISTING"));
    auto h = w.holder();
    const ChartWriteOutcome moved =
        test::run(h->updateFinding(caries, QStringLiteral("CARIES"), QStringLiteral("EXISTING"), QStringLiteral("M")));
    ASSERT_EQ(moved.kind, ChartWriteKind::saved);
    EXPECT_EQ(moved.record->id, caries.id);
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/M CARIES EXISTING")});
    // the same values again
    EXPECT_EQ(test::run(h->updateFinding(caries, QStringLiteral("CARIES"), QStringLiteral("EXISTING"),
                                         QStringLiteral("M")))
                  .kind,
              ChartWriteKind::unchanged);
    // a status change through the edit makes a new record
    const ChartWriteOutcome watched =
        test::run(h->updateFinding(caries, QStringLiteral("CARIES"), QStringLiteral("WATCH"), QStringLiteral("M")));
    ASSERT_EQ(watched.kind, ChartWriteKind::saved);
    EXPECT_NE(watched.record->id, caries.id);
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/M CARIES WATCH")});
}

namespace {

// A planned composite on 16/O alone (nothing for it to retire), its line of fee 120 and two materials.
struct LineWorld : test::OdontogramWorld {
    ClinicalRecord composite = chart(QStringLiteral("composite"), 16, QStringLiteral("O"), QStringLiteral("COMPOSITE"),
                                     QStringLiteral("PLANNED"));
    TreatmentPlanItem line = planLine(QStringLiteral("L1"), 16, QStringLiteral("D2391"), 120);
    QString resin = material(line, QStringLiteral("Resin"), 10, 2);
    QString bond = material(line, QStringLiteral("Bond"), 5, 1);

    bool cutFired = false;

    explicit LineWorld(const QString &file) : OdontogramWorld(file) { }

    // The plan, bill and stock rows with their outbox entries, to compare before and after.
    QStringList planBillAndStock()
    {
        QStringList out;
        for (const db::TableDef &t : {db::treatmentPlansTable(), db::treatmentPlanItemsTable(), db::ledgerEntriesTable(),
                                      db::treatmentMaterialsTable(), db::inventoryItemsTable()})
            out << dump(t);
        for (const char *table : {"treatment_plans", "treatment_plan_items", "ledger_entries", "treatment_materials",
                                  "inventory_transactions", "inventory_items"})
            out << payloads(QString::fromLatin1(table));
        return out;
    }

    // Once the holder shows a record of `status` other than `besides` (the chart's own write has landed and
    // its plan-line follow-up is next), cuts the write that reaches `point` for the nth time from then: past
    // the first rows of the plan, the bill and the stock.
    void cutOnceShown(OdontogramCubit &h, const QString &status, SyncFaultPoint point, int nth, const QString &besides)
    {
        QObject::connect(&h, &OdontogramCubit::stateChanged, &h, [this, &h, status, point, nth, besides] {
            for (const ClinicalRecord &r : h.state().records)
                if (r.status == status && r.id != besides && !cut)
                    cut = [this, point, left = std::make_shared<int>(nth)](SyncFaultPoint p) {
                        if (p == point && --*left == 0) {
                            cutFired = true;
                            throw SyncInterrupted();
                        }
                    };
        });
    }
};

template <class E>
bool planErrorIs(const ChartWriteOutcome &o)
{
    if (!o.planError)
        return false;
    try {
        std::rethrow_exception(o.planError);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(OdontogramPlanLine, AFollowUpThatFailsLeavesThePlanTheBillAndTheStockAsTheyWereAndTheChartChangeStands)
{
    enum class Op { complete, reopen };
    struct Case {
        const char *name;
        Op op;
        std::optional<SyncFaultPoint> cutAt; // none: the holder lets a dentist void, the writer does not
        int nth = 1;
    };
    const Case cases[] = {
        {"completion cut after the local write", Op::complete, SyncFaultPoint::afterLocalWrite},
        {"completion cut at its third outbox row", Op::complete, SyncFaultPoint::afterOutboxRow, 3},
        {"completion cut at its fourth audit row", Op::complete, SyncFaultPoint::afterAuditRow, 4},
        {"reopening cut after the local write", Op::reopen, SyncFaultPoint::afterLocalWrite},
        {"reopening cut at its third outbox row", Op::reopen, SyncFaultPoint::afterOutboxRow, 3},
        {"reopening cut at its fourth audit row", Op::reopen, SyncFaultPoint::afterAuditRow, 4},
        {"reopening by a member whom only the screen lets void", Op::reopen, std::nullopt},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineWorld w(QStringLiteral("line-%1.db").arg(n++)); // a database of its own
        OdontogramStores stores = w.stores();
        if (!c.cutAt)
            stores.mayRemoveCharges = [] { return true; };
        OdontogramCubit h(QStringLiteral("p1"), stores);
        ASSERT_TRUE(test::waitUntil([&] { return !h.state().loading; }));
        ClinicalRecord target = w.composite;
        QString shownAfter = QStringLiteral("COMPLETED");
        QString fromStatus = QStringLiteral("COMPLETED");
        if (c.op == Op::reopen) {
            const ChartWriteOutcome done = test::run(h.setFindingStatus(w.composite, QStringLiteral("COMPLETED")));
            ASSERT_EQ(done.completedItemId, QStringLiteral("L1"));
            ASSERT_FALSE(done.planError);
            if (c.cutAt)
                w.signInAsManager();
            target = *done.record;
            shownAfter = QStringLiteral("PLANNED");
            fromStatus = QStringLiteral("PLANNED");
        }
        const QStringList before = w.planBillAndStock();
        if (c.cutAt)
            w.cutOnceShown(h, shownAfter, *c.cutAt, c.nth, target.id);

        const ChartWriteOutcome o = test::run(h.setFindingStatus(target, fromStatus));
        w.cut = nullptr;
        EXPECT_EQ(w.cutFired, c.cutAt.has_value());

        ASSERT_EQ(o.kind, ChartWriteKind::saved);
        EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O COMPOSITE ") + fromStatus}); // the chart change stands
        if (c.cutAt)
            EXPECT_TRUE(planErrorIs<SyncInterrupted>(o));
        else
            EXPECT_TRUE(planErrorIs<ChargeVoidNeedsAdmin>(o));
        EXPECT_FALSE(o.completedItemId);
        EXPECT_FALSE(o.reopenedItemId);
        EXPECT_FALSE(o.take);
        EXPECT_EQ(w.planBillAndStock(), before);
        const bool completed = c.op == Op::reopen;
        EXPECT_EQ(w.lineStatus(QStringLiteral("L1")), completed ? QStringLiteral("Completed") : QStringLiteral("Planned"));
        EXPECT_EQ(w.charge(QStringLiteral("L1")).has_value(), completed);
        EXPECT_EQ(w.onHand(w.resin), completed ? 8 : 10);
        EXPECT_EQ(w.onHand(w.bond), completed ? 4 : 5);
    }
}
