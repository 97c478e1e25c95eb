#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_inventory_transaction_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/services/material_stock_service.h"
#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device with the material and inventory stores and the service over them.
struct Device : test::StandinDevice {
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials;
    std::shared_ptr<OfflineInventoryRepository> items;
    std::shared_ptr<OfflineInventoryTransactionRepository> txns;
    std::unique_ptr<MaterialStockService> stock;

    Device(test::SyncWorld &w, const QString &file) : StandinDevice(w, QStringLiteral("owner"), file)
    {
        materials = OfflineTreatmentMaterialRepository::create(db, *engine, session);
        items = OfflineInventoryRepository::create(db, *engine, session);
        txns = OfflineInventoryTransactionRepository::create(db, *engine, session);
        stock = std::make_unique<MaterialStockService>(materials, items, txns, [] { return ProcedureCatalog(); });
    }
    int onHand(const QString &itemId)
    {
        for (const InventoryItem &i : test::run(items->getAllItems()))
            if (i.id == itemId)
                return i.quantity;
        return -1;
    }
    // The item's takes and returns of materials, sorted, as "id delta reason note".
    QStringList movements(const QString &itemId)
    {
        QStringList out;
        for (const InventoryTransaction &t : test::run(txns->getForItem(itemId)))
            if (t.id.startsWith(QStringLiteral("use:")) || t.id.startsWith(QStringLiteral("ret:")))
                out.append(QStringLiteral("%1 %2 %3 %4").arg(t.id).arg(t.delta).arg(t.reason, t.note.value_or(QString())));
        out.sort();
        return out;
    }
    TreatmentMaterial material(const QString &id, const QString &itemId, int qty)
    {
        TreatmentMaterial m;
        m.id = id;
        m.planItemId = QStringLiteral("line-1");
        m.itemId = itemId;
        m.itemName = id;
        m.qty = qty;
        m.unit = QStringLiteral("pc");
        return m;
    }
    std::optional<TreatmentMaterial> stored(const QString &id)
    {
        for (const TreatmentMaterial &m : test::run(materials->getForPlanItem(QStringLiteral("line-1"))))
            if (m.id == id)
                return m;
        return std::nullopt;
    }
};

TreatmentPlanItem line()
{
    TreatmentPlanItem i;
    i.id = QStringLiteral("line-1");
    i.planId = QStringLiteral("plan-1");
    i.toothNumber = 36;
    i.procedureCode = QStringLiteral("D6010");
    i.description = QStringLiteral("Implant body");
    i.status = QStringLiteral("Planned");
    return i;
}

QStringList names(const QList<TreatmentMaterial> &list)
{
    QStringList out;
    for (const TreatmentMaterial &m : list)
        out << QStringLiteral("%1 %2").arg(m.id).arg(m.consumedQty);
    return out;
}

} // namespace

TEST(MaterialStockService, CompleteReopenCompleteBooksOneTakeAndOneReturnPerCycle)
{
    test::SyncWorld w(QStringLiteral("stock-cycles.db"));
    Device d(w, QStringLiteral("stock-cycles-a.db"));
    d.holdPushes = true;
    const InventoryItem implant = test::run(d.items->createItem(QStringLiteral("Implant"), 10, QStringLiteral("pc"), std::nullopt, 0));
    test::run(d.stock->savePlanned(line(), {d.material(QStringLiteral("m"), implant.id, 2)}));

    EXPECT_TRUE(test::run(d.stock->completeItem(line())).isComplete());
    EXPECT_EQ(d.onHand(implant.id), 8);
    EXPECT_EQ(d.stored(QStringLiteral("m"))->consumedQty, 2);
    EXPECT_TRUE(d.stored(QStringLiteral("m"))->consumedAt);
    EXPECT_TRUE(test::run(d.stock->completeItem(line())).isComplete()); // a second completion writes nothing
    EXPECT_EQ(d.movements(implant.id).size(), 1);

    test::run(d.stock->restoreForItem(line()));
    EXPECT_EQ(d.onHand(implant.id), 10);
    EXPECT_FALSE(d.stored(QStringLiteral("m"))->consumedAt);
    EXPECT_EQ(d.stored(QStringLiteral("m"))->consumedQty, 0);
    test::run(d.stock->restoreForItem(line())); // nothing more to return
    test::run(d.stock->completeItem(line()));
    EXPECT_EQ(d.onHand(implant.id), 8);
    EXPECT_EQ(d.movements(implant.id),
              (QStringList{QStringLiteral("ret:m:0 2 returned Implant body #36"), QStringLiteral("use:m:0 -2 used Implant body #36"),
                           QStringLiteral("use:m:1 -2 used Implant body #36")}));
}

TEST(MaterialStockService, ShortStockZeroQuantitiesMissingItemsAndAnInterruptedTake)
{
    test::SyncWorld w(QStringLiteral("stock-cases.db"));
    Device d(w, QStringLiteral("stock-cases-a.db"));
    d.holdPushes = true;
    const InventoryItem crowns = test::run(d.items->createItem(QStringLiteral("Crown blank"), 3, QStringLiteral("pc"), std::nullopt, 0));
    const InventoryItem carpules = test::run(d.items->createItem(QStringLiteral("Carpule"), 9, QStringLiteral("pc"), std::nullopt, 0));
    const InventoryItem gone = test::run(d.items->createItem(QStringLiteral("Gone"), 4, QStringLiteral("pc"), std::nullopt, 0));
    const InventoryItem taken = test::run(d.items->createItem(QStringLiteral("Membrane"), 6, QStringLiteral("pc"), std::nullopt, 0));
    ASSERT_TRUE(test::run(d.items->deleteItem(gone.id)));
    // an earlier completion booked this take, then stopped before the material was marked
    ASSERT_EQ(test::run(d.items->adjust(taken.id, -2, QStringLiteral("used"), QStringLiteral("use:d:0"), std::nullopt)), -2);

    test::run(d.stock->savePlanned(line(), {d.material(QStringLiteral("a"), crowns.id, 5), d.material(QStringLiteral("b"), carpules.id, 0),
                                            d.material(QStringLiteral("c"), gone.id, 1), d.material(QStringLiteral("d"), taken.id, 2)}));
    const MaterialTake take = test::run(d.stock->consumeForItem(line()));
    EXPECT_EQ(names(take.takenShort), QStringList{QStringLiteral("a 3")});
    EXPECT_EQ(names(take.notStocked), QStringList{QStringLiteral("c 0")});
    EXPECT_EQ(d.onHand(crowns.id), 0);
    EXPECT_EQ(d.stored(QStringLiteral("a"))->consumedQty, 3);
    EXPECT_TRUE(d.stored(QStringLiteral("b"))->consumedAt); // consumed with 0, not listed
    EXPECT_EQ(d.stored(QStringLiteral("b"))->consumedQty, 0);
    EXPECT_TRUE(d.movements(carpules.id).isEmpty());
    EXPECT_FALSE(d.stored(QStringLiteral("c"))->consumedAt); // missing: stays pending
    EXPECT_EQ(d.stored(QStringLiteral("d"))->consumedQty, 2); // found by its id, nothing more taken
    EXPECT_EQ(d.onHand(taken.id), 4);
    EXPECT_EQ(d.movements(taken.id).size(), 1);

    // a new list never touches a consumed material, even when it leaves it out
    TreatmentMaterial changed = d.material(QStringLiteral("a"), crowns.id, 1);
    test::run(d.stock->savePlanned(line(), {changed, d.material(QStringLiteral("e"), carpules.id, 1)}));
    EXPECT_EQ(d.stored(QStringLiteral("a"))->qty, 5);
    EXPECT_TRUE(d.stored(QStringLiteral("b")));
    EXPECT_TRUE(d.stored(QStringLiteral("d")));
    EXPECT_FALSE(d.stored(QStringLiteral("c"))); // pending and left out: removed
    EXPECT_TRUE(d.stored(QStringLiteral("e")));
}

TEST(MaterialStockService, TwoOfflineDevicesCompletingTheSameLineTakeTheStockOnce)
{
    test::SyncWorld w(QStringLiteral("stock-two.db"));
    Device front(w, QStringLiteral("stock-front.db"));
    Device back(w, QStringLiteral("stock-back.db"));
    const InventoryItem implant = test::run(front.items->createItem(QStringLiteral("Implant"), 5, QStringLiteral("pc"), std::nullopt, 0));
    test::run(front.stock->savePlanned(line(), {front.material(QStringLiteral("m"), implant.id, 1)}));
    ASSERT_TRUE(front.settle());
    back.sync();
    ASSERT_EQ(back.onHand(implant.id), 5);
    ASSERT_TRUE(back.stored(QStringLiteral("m")));

    front.holdPushes = back.holdPushes = true;
    test::run(front.stock->completeItem(line()));
    test::run(back.stock->completeItem(line()));
    EXPECT_EQ(front.onHand(implant.id), 4);
    EXPECT_EQ(back.onHand(implant.id), 4);

    front.holdPushes = back.holdPushes = false;
    ASSERT_TRUE(front.settle());
    ASSERT_TRUE(back.settle());
    front.sync();
    int takes = 0;
    for (const auto &v : w.serverRows(QStringLiteral("inventory_transactions")))
        takes += v.toObject().value(QStringLiteral("id")).toString().startsWith(QStringLiteral("use:")) ? 1 : 0;
    EXPECT_EQ(takes, 1);
    EXPECT_EQ(front.onHand(implant.id), 4);
    EXPECT_EQ(back.onHand(implant.id), 4);
}
