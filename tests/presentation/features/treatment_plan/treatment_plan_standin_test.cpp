// Completions made through the holder on two devices of one clinic, exchanged through the stand-in.
#include "treatment_plan_world.h"

#include "data/repositories/standin_device_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::PlanCompletionWorld;
using test::PlanHolder;

namespace {

const QDateTime kAt = test::kPlanDay.addSecs(7200);

// One device: its stores, its completion writer and the member who works on it.
struct Device : test::StandinDevice {
    std::shared_ptr<OfflineTreatmentPlanRepository> plans;
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials;
    std::shared_ptr<OfflineLedgerRepository> ledger;
    std::shared_ptr<OfflineInventoryRepository> items;
    std::shared_ptr<OfflineInventoryTransactionRepository> txns;
    std::shared_ptr<OfflineAppointmentRepository> appointments;
    std::shared_ptr<MaterialStockService> stock;
    std::shared_ptr<OfflinePlanCompletionWriter> writer;
    test::SignedInFixture &signedIn;
    MemberFacts member;

    Device(test::SyncWorld &w, const QString &user, const QString &file, test::SignedInFixture &who, MemberFacts facts,
           UserRole role)
        : StandinDevice(w, user, file), signedIn(who), member(std::move(facts))
    {
        session.role = role;
        session.isOwner = role == UserRole::owner;
        plans = OfflineTreatmentPlanRepository::create(db, *engine, session);
        materials = OfflineTreatmentMaterialRepository::create(db, *engine, session);
        ledger = OfflineLedgerRepository::create(db, *engine, session);
        items = OfflineInventoryRepository::create(db, *engine, session);
        txns = OfflineInventoryTransactionRepository::create(db, *engine, session);
        appointments = OfflineAppointmentRepository::create(db, *engine, nullptr, nullptr, session);
        const auto catalog = [] { return ProcedureCatalog::builtIn(); };
        stock = std::make_shared<MaterialStockService>(materials, items, txns, catalog);
        writer = std::make_shared<OfflinePlanCompletionWriter>(db, *engine, session, catalog);
    }
    // This device's member is the one signed in while it works.
    void use() { *signedIn.member = member; }
    TreatmentPlanActions actions()
    {
        TreatmentPlanActions a;
        a.plans = plans;
        a.materials = materials;
        a.appointments = appointments;
        a.stock = stock;
        a.completions = writer;
        return a;
    }
    int onHand(const QString &itemId)
    {
        for (const InventoryItem &i : test::run(items->getAllItems()))
            if (i.id == itemId)
                return i.quantity;
        return -1;
    }
};

std::exception_ptr completeOn(Device &d, const TreatmentPlanItem &seen, QList<TreatmentMaterial> materials)
{
    d.use();
    PlanHolder h(d.actions());
    h.load("p1");
    return h.write(CompleteItem{seen, std::move(materials), kAt, {}, {}});
}

int serverRowsWithPrefix(test::SyncWorld &w, const QString &table, const QString &prefix)
{
    int n = 0;
    for (const auto &v : w.serverRows(table))
        if (v.toObject().value(QStringLiteral("id")).toString().startsWith(prefix))
            ++n;
    return n;
}

} // namespace

TEST(TreatmentPlanOnTheStandin, ACompletionReachesTheOtherDeviceWholeAndIsChargedOnce)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    MemberFacts dentist = test::memberOf(UserRole::dentist, false, true);
    // the owner is the clinic's other dentist
    const MemberFacts owner = test::memberOf(UserRole::dentist, true, true);
    Device a(w, QStringLiteral("dentist"), QStringLiteral("a.db"), signedIn, dentist, UserRole::dentist);
    Device b(w, QStringLiteral("owner"), QStringLiteral("b.db"), signedIn, owner, UserRole::owner);

    a.use();
    test::run(a.plans->savePlan(PlanCompletionWorld::planOf("plan1")));
    const TreatmentPlanItem line = PlanCompletionWorld::lineOf("line1", 120);
    const TreatmentPlanItem other = PlanCompletionWorld::lineOf("line2", 80, "Planned", "plan1", 1);
    test::run(a.plans->savePlanItem(line));
    test::run(a.plans->savePlanItem(other));
    const QString itemA = test::run(a.items->createItem("Composite A2", 5, "syringe", std::nullopt, 0)).id;
    const QString itemB = test::run(a.items->createItem("Bonding agent", 3, "ml", std::nullopt, 0)).id;
    const QList<TreatmentMaterial> lineMaterials{PlanCompletionWorld::materialOf("m1", "line1", itemA, 2),
                                                 PlanCompletionWorld::materialOf("m2", "line1", itemB, 1)};
    const QList<TreatmentMaterial> otherMaterials{PlanCompletionWorld::materialOf("m3", "line2", itemA, 1)};
    for (const auto &m : lineMaterials + otherMaterials)
        test::run(a.materials->save(m));
    ASSERT_TRUE(a.settle());
    b.sync();
    ASSERT_EQ(b.onHand(itemA), 5);

    // completed on A: every row arrives whole
    ASSERT_FALSE(completeOn(a, line, lineMaterials));
    ASSERT_TRUE(a.settle());
    EXPECT_EQ(test::serverRow(w, "treatment_plan_items", "line1").value("status").toString(), QStringLiteral("Completed"));
    EXPECT_EQ(test::serverRow(w, "treatment_plans", "plan1").value("status").toString(), QStringLiteral("In-Progress"));
    const QJsonObject charge = test::serverRow(w, "ledger_entries", "tp-line1");
    EXPECT_EQ(charge.value("amount").toDouble(), 120);
    EXPECT_EQ(charge.value("type").toString(), QStringLiteral("Charge"));
    EXPECT_EQ(test::serverRow(w, "treatment_materials", "m1").value("consumed_qty").toInt(), 2);
    EXPECT_EQ(test::serverRow(w, "treatment_materials", "m2").value("consumed_qty").toInt(), 1);
    EXPECT_EQ(test::serverRow(w, "inventory_transactions", "use:m1:0").value("delta").toInt(), -2);
    EXPECT_EQ(test::serverRow(w, "inventory_transactions", "use:m2:0").value("reason").toString(), QStringLiteral("used"));

    // B pulls: the bill and the stock follow, and B cannot complete it again
    b.sync();
    EXPECT_EQ(test::run(b.ledger->getPatientBalance("p1")), 120);
    EXPECT_EQ(b.onHand(itemA), 3);
    EXPECT_EQ(test::outcomeText(completeOn(b, line, lineMaterials)), QStringLiteral("PlanLineChanged: alreadyCompleted"));

    // both complete line2 while apart: one charge and one take once both have pushed
    a.holdPushes = true;
    b.holdPushes = true;
    EXPECT_FALSE(completeOn(a, other, otherMaterials));
    EXPECT_FALSE(completeOn(b, other, otherMaterials));
    a.holdPushes = false;
    b.holdPushes = false;
    ASSERT_TRUE(a.settle());
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(serverRowsWithPrefix(w, "ledger_entries", "tp-line2"), 1);
    EXPECT_EQ(serverRowsWithPrefix(w, "inventory_transactions", "use:m3:"), 1);
    a.sync();
    b.sync();
    EXPECT_EQ(a.onHand(itemA), 2);
    EXPECT_EQ(b.onHand(itemA), 2);

    // the owner's undo on B voids the charge and returns the stock on both devices
    b.use();
    {
        PlanHolder h(b.actions());
        h.load("p1");
        TreatmentPlanItem seen = line;
        seen.status = QStringLiteral("Completed");
        ASSERT_FALSE(h.write(UndoCompleteItem{seen, std::nullopt, {}}));
    }
    ASSERT_TRUE(b.settle());
    a.sync();
    for (Device *d : {&a, &b}) {
        EXPECT_EQ(test::run(d->ledger->getPatientBalance("p1")), 80);
        EXPECT_EQ(d->onHand(itemA), 4);
        EXPECT_EQ(d->onHand(itemB), 3);
    }
    EXPECT_TRUE(test::serverRow(w, "ledger_entries", "tp-line1").value("deleted").toBool());
}
