#include "domain/use_cases/inventory/material_consumption.h"

#include "../schedule_test_support.h"
#include "inventory_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::local;
using orvik::test::txn;

namespace {

TreatmentMaterial material(const char *id = "M", int qty = 3, int consumedQty = 0,
                           std::optional<QDateTime> consumedAt = std::nullopt)
{
    TreatmentMaterial m;
    m.id = QString::fromUtf8(id);
    m.itemId = QStringLiteral("I");
    m.qty = qty;
    m.consumedQty = consumedQty;
    m.consumedAt = consumedAt;
    return m;
}

const QDateTime t0 = local(2025, 5, 1, 10);

} // namespace

TEST(MaterialConsumption, TakesAndReturnsCycleThroughTheirIds)
{
    // nothing booked yet
    QList<InventoryTransaction> ledger;
    EXPECT_EQ(planTake(material(), ledger), (MaterialTakeStep{QStringLiteral("use:M:0"), std::nullopt}));
    EXPECT_EQ(planReturn(material(), ledger), std::nullopt);

    ledger.append(txn("use:M:0", -3, "used", t0));
    EXPECT_EQ(planTake(material(), ledger), (MaterialTakeStep{QStringLiteral("use:M:0"), 3}));
    EXPECT_EQ(planReturn(material(), ledger), (MaterialReturnStep{QStringLiteral("ret:M:0"), 3}));

    ledger.append(txn("ret:M:0", 3, "returned", t0.addSecs(60)));
    EXPECT_EQ(materialCycle(QStringLiteral("M"), ledger), 1);
    EXPECT_EQ(planTake(material(), ledger), (MaterialTakeStep{QStringLiteral("use:M:1"), std::nullopt}));
    EXPECT_EQ(planReturn(material(), ledger), std::nullopt);

    ledger.append(txn("use:M:1", -2, "used", t0.addSecs(120)));
    EXPECT_EQ(planReturn(material(), ledger), (MaterialReturnStep{QStringLiteral("ret:M:1"), 2}));

    // another material's ids do not count, even one whose id starts the same way
    ledger.append(txn("ret:M2:0", 1, "returned", t0));
    EXPECT_EQ(materialCycle(QStringLiteral("M"), ledger), 1);
}

TEST(MaterialConsumption, ATakeBookedAtZeroHasNothingToReturn)
{
    const QList<InventoryTransaction> ledger{txn("use:M:0", 0, "used", t0)};
    EXPECT_EQ(planTake(material(), ledger).taken, 0);
    EXPECT_EQ(planReturn(material(), ledger), std::nullopt);
}

TEST(MaterialConsumption, MaterialConsumedBeforeTakeIdsExisted)
{
    const TreatmentMaterial consumed = material("M", 3, 2, t0);
    EXPECT_EQ(planReturn(consumed, {}), (MaterialReturnStep{QStringLiteral("ret:M:0"), 2}));
    EXPECT_EQ(planReturn(material("M", 3, 0, t0), {}), std::nullopt);
    EXPECT_EQ(planReturn(material("M", 3, 2, std::nullopt), {}), std::nullopt);

    // a return at or after the consumption: nothing more; an older one does not count
    EXPECT_EQ(planReturn(consumed, {txn("ret:M:0", 2, "returned", t0)}), std::nullopt);
    EXPECT_EQ(planReturn(consumed, {txn("ret:M:0", 2, "returned", t0.addSecs(-1))}),
              (MaterialReturnStep{QStringLiteral("ret:M:1"), 2}));
}

TEST(MaterialConsumption, LegacyCorrectionsCountAsReturns)
{
    const QString note = QStringLiteral("crown 16");
    const struct {
        const char *name;
        QList<InventoryTransaction> ledger;
        int cycle;
    } cases[] = {
        {"a later correction of the same item and note",
         {txn("use:M:0", -2, "used", t0, note), txn("c1", 1, "correction", t0.addSecs(5), QStringLiteral("  crown 16 "))},
         1},
        {"a correction at the same instant",
         {txn("use:M:0", -2, "used", t0, note), txn("c1", 2, "correction", t0, note)},
         1},
        {"a correction older than the take",
         {txn("use:M:0", -2, "used", t0, note), txn("c1", 2, "correction", t0.addSecs(-5), note)},
         0},
        {"another note", {txn("use:M:0", -2, "used", t0, note), txn("c1", 2, "correction", t0.addSecs(5), "other")}, 0},
        {"another item", {txn("use:M:0", -2, "used", t0, note), txn("c1", 2, "correction", t0.addSecs(5), note, "J")}, 0},
        {"a take without a note", {txn("use:M:0", -2, "used", t0), txn("c1", 2, "correction", t0.addSecs(5))}, 0},
        {"a correction taking stock away",
         {txn("use:M:0", -2, "used", t0, note), txn("c1", -2, "correction", t0.addSecs(5), note)},
         0},
        {"a take already returned by id",
         {txn("use:M:0", -2, "used", t0, note), txn("ret:M:0", 2, "returned", t0.addSecs(1)),
          txn("c1", 2, "correction", t0.addSecs(5), note)},
         1},
        {"one correction undoes one take",
         {txn("use:M:0", -2, "used", t0, note), txn("use:M:1", -2, "used", t0.addSecs(2), note),
          txn("c1", 2, "correction", t0.addSecs(5), note)},
         1},
        {"two corrections undo two takes",
         {txn("use:M:1", -2, "used", t0.addSecs(2), note), txn("use:M:0", -2, "used", t0, note),
          txn("c2", 2, "correction", t0.addSecs(9), note), txn("c1", 2, "correction", t0.addSecs(5), note)},
         2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(materialCycle(QStringLiteral("M"), c.ledger), c.cycle) << c.name;
}

TEST(MaterialConsumption, ReturnTimesAreOldestFirst)
{
    const QString note = QStringLiteral("n");
    const QList<InventoryTransaction> ledger{
        txn("ret:M:1", 1, "returned", t0.addSecs(300)),
        txn("use:M:0", -1, "used", t0, note),
        txn("c1", 1, "correction", t0.addSecs(100), note),
    };
    EXPECT_EQ(materialReturns(QStringLiteral("M"), ledger), (QList<QDateTime>{t0.addSecs(100), t0.addSecs(300)}));
}

TEST(RememberedMaterials, RememberingKeepsCodesInTheirPlace)
{
    LastMaterials map;
    map = rememberMaterials(map, QStringLiteral("D2391"), {material("a", 2)});
    map = rememberMaterials(map, QStringLiteral("D7140"), {material("b", 1)});
    TreatmentMaterial unused = material("c", 0);
    unused.itemId = QStringLiteral("J");
    map = rememberMaterials(map, QStringLiteral("D2391"), {unused, material("d", 4)});
    const LastMaterials expected{
        {QStringLiteral("D2391"), {{QStringLiteral("I"), 4}}},
        {QStringLiteral("D7140"), {{QStringLiteral("I"), 1}}},
    };
    EXPECT_EQ(map, expected);
    EXPECT_EQ(rememberMaterials(map, QStringLiteral("D1110"), {}), map);
    EXPECT_EQ(rememberMaterials(map, QStringLiteral("CUSTOM"), {material()}), map);
    EXPECT_EQ(rememberedFor(map, QStringLiteral("D7140")), (QList<RememberedMaterial>{{QStringLiteral("I"), 1}}));
    EXPECT_TRUE(rememberedFor(map, QStringLiteral("D0000")).isEmpty());
    EXPECT_TRUE(
        rememberedFor({{QStringLiteral("CUSTOM"), {{QStringLiteral("I"), 1}}}}, QStringLiteral("CUSTOM")).isEmpty());
    // only zero quantities: the code is remembered with nothing
    EXPECT_TRUE(rememberedFor(rememberMaterials({}, QStringLiteral("D1"), {unused}), QStringLiteral("D1")).isEmpty());
}

TEST(RememberedMaterials, PreferenceTextRoundTripsInKeyOrder)
{
    const LastMaterials map{
        {QStringLiteral("D7140"), {{QStringLiteral("gauze"), 2}, {QStringLiteral("suture"), 1}}},
        {QStringLiteral("D2391"), {{QStringLiteral("composite"), 1}}},
    };
    const QString text = encodeLastMaterials(map);
    EXPECT_EQ(text,
              QStringLiteral(R"({"D7140":[{"itemId":"gauze","qty":2},{"itemId":"suture","qty":1}],)"
                             R"("D2391":[{"itemId":"composite","qty":1}]})"));
    EXPECT_EQ(decodeLastMaterials(text), map);
}

TEST(RememberedMaterials, UnreadablePreferenceTextGivesWhatCanBeRead)
{
    const struct {
        const char *text;
        LastMaterials expected;
    } cases[] = {
        {"", {}},
        {"[]", {}},
        {"{not json", {}},
        {"\"text\"", {}},
        {R"({"D1":"x","D2":[]})", {}},
        {R"({"D1":[1,{"itemId":5,"qty":1},{"itemId":"a"},{"itemId":"b","qty":"2"}]})", {}},
        {R"({"D1":[{"itemId":"a","qty":2.9},{"itemId":"b","qty":-1.5}]})",
         {{QStringLiteral("D1"), {{QStringLiteral("a"), 2}, {QStringLiteral("b"), -1}}}}},
        // quantities that do not fit an integer are unreadable
        {R"({"D1":[{"itemId":"a","qty":1e300},{"itemId":"b","qty":4294967296},{"itemId":"c","qty":3}]})",
         {{QStringLiteral("D1"), {{QStringLiteral("c"), 3}}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeLastMaterials(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_TRUE(decodeLastMaterials(std::nullopt).isEmpty());
}

TEST(MaterialTakeResult, CompleteWhenNothingWasShortOrUnstocked)
{
    EXPECT_TRUE(MaterialTake{}.isComplete());
    EXPECT_FALSE((MaterialTake{{material()}, {}}.isComplete()));
    EXPECT_FALSE((MaterialTake{{}, {material()}}.isComplete()));
}

TEST(PlannedMaterialChanges, UntakenMaterialsFollowTheListAndTakenOnesStay)
{
    const TreatmentMaterial taken = material("T", 2, 2, t0);
    const TreatmentMaterial kept = material("K");
    const TreatmentMaterial dropped = material("D");
    const TreatmentMaterial added = material("A", 1);
    TreatmentMaterial takenEdited = taken;
    takenEdited.qty = 5;
    const struct {
        const char *what;
        QList<TreatmentMaterial> current;
        QList<TreatmentMaterial> confirmed;
        QStringList removed;
        QStringList saved;
    } cases[] = {
        {"nothing planned yet", {}, {added}, {}, {"A"}},
        {"one kept, one dropped, one added", {kept, dropped}, {kept, added}, {"D"}, {"K", "A"}},
        {"a taken one left off the list stays", {taken, kept}, {kept}, {}, {"K"}},
        {"a taken one on the list is not written again", {taken}, {takenEdited}, {}, {}},
        {"an empty list removes every untaken one", {taken, kept, dropped}, {}, {"K", "D"}, {}},
    };
    for (const auto &c : cases) {
        const PlannedMaterialChanges got = plannedMaterialChanges(c.current, c.confirmed);
        QStringList saved;
        for (const TreatmentMaterial &m : got.saved)
            saved << m.id;
        EXPECT_EQ(got.removedIds, c.removed) << c.what;
        EXPECT_EQ(saved, c.saved) << c.what;
    }
}
