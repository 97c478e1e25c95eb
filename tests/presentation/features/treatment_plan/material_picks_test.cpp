#include "presentation/features/treatment_plan/rules/material_picks.h"
#include "presentation/features/treatment_plan/widgets/material_picker.h"

#include "core/prefs/preferences_store.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/repositories/plan_completion_fixture.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

InventoryItem item(const QString &id, const QString &name, int quantity, int reorder = 0, const QString &unit = {})
{
    InventoryItem i;
    i.id = id;
    i.name = name;
    i.quantity = quantity;
    i.reorderLevel = reorder;
    i.unit = unit;
    return i;
}

MaterialPick pick(int qty, int stock, const QString &unit = {}, bool notInInventory = false)
{
    MaterialPick p;
    p.itemId = QStringLiteral("i1");
    p.name = QStringLiteral("Resin");
    p.qty = qty;
    p.stock = stock;
    p.unit = unit;
    p.notInInventory = notInInventory;
    return p;
}

// An inventory store whose reads or writes fail, or whose write waits for the test.
class GatedInventory final : public InventoryRepository {
public:
    explicit GatedInventory(std::shared_ptr<InventoryRepository> real) : real_(std::move(real)) { }
    bool failReads = false;
    bool failCreate = false;
    std::optional<OneShotSignal> holdCreate;
    int creates = 0;

    QCoro::Task<QList<InventoryItem>> getAllItems() override
    {
        if (failReads)
            throw AppException(QStringLiteral("inventory unreadable"));
        auto reading = real_->getAllItems();
        co_return co_await std::move(reading);
    }
    Stream<QList<InventoryItem>> watchItems() override { return real_->watchItems(); }
    QCoro::Task<InventoryItem> createItem(QString name, int quantity, QString unit, std::optional<QString> note,
                                          int reorderLevel) override
    {
        ++creates;
        if (holdCreate) {
            auto waiting = holdCreate->wait();
            co_await waiting;
        }
        if (failCreate)
            throw AppException(QStringLiteral("inventory refused"));
        auto writing = real_->createItem(name, quantity, unit, note, reorderLevel);
        co_return co_await std::move(writing);
    }
    QCoro::Task<int> adjust(QString itemId, int delta, QString reason, std::optional<QString> id,
                            std::optional<QString> note) override
    {
        return real_->adjust(itemId, delta, reason, id, note);
    }
    QCoro::Task<int> count(QString itemId, int counted) override { return real_->count(itemId, counted); }
    QCoro::Task<> updateDetails(InventoryItem i) override { return real_->updateDetails(i); }
    QCoro::Task<bool> deleteItem(QString itemId) override { return real_->deleteItem(itemId); }
    QCoro::Task<bool> restoreItem(QString itemId) override { return real_->restoreItem(itemId); }

private:
    std::shared_ptr<InventoryRepository> real_;
};

QStringList rowTitles(const MaterialPickerSheet &sheet)
{
    QStringList titles;
    for (const PickRow &row : sheet.rows().rows())
        titles << withoutBidiControls(row.title);
    return titles;
}

} // namespace

TEST(MaterialPicks, QuantityStockLineAndFilter)
{
    EXPECT_EQ(bumpedPickQty(1, -1), 1);
    EXPECT_EQ(bumpedPickQty(1, 1), 2);
    EXPECT_EQ(bumpedPickQty(kMaxPickQty, 1), 1048576);

    struct Case {
        const char *name;
        MaterialPick pick;
        PickStockLine line;
    };
    const Case cases[] = {
        {"stock 0 qty 1 is out of stock", pick(1, 0), PickStockLine::outOfStock},
        {"stock 2 qty 3 has only 2 left", pick(3, 2), PickStockLine::onlyLeft},
        {"stock 3 qty 3 shows its unit", pick(3, 3, QStringLiteral("ml")), PickStockLine::unit},
        {"stock 3 qty 3 without a unit shows nothing", pick(3, 3), PickStockLine::none},
        {"an item not held here says nothing is taken", pick(1, 0, {}, true), PickStockLine::notInInventory},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pickStockLine(c.pick), c.line);
    }

    EXPECT_FALSE(isLowStock(item(QStringLiteral("a"), QStringLiteral("A"), 0, 0)));
    EXPECT_TRUE(isLowStock(item(QStringLiteral("a"), QStringLiteral("A"), 2, 2)));
    EXPECT_FALSE(isLowStock(item(QStringLiteral("a"), QStringLiteral("A"), 3, 2)));

    const QList<InventoryItem> items{item(QStringLiteral("a"), QStringLiteral("کامپوزیت"), 4),
                                     item(QStringLiteral("b"), QStringLiteral("Bonding"), 2)};
    // typed with the Arabic kaf and yeh
    const QList<InventoryItem> found = materialPickerItems(items, {}, QStringLiteral("كامپوزيت"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id, QStringLiteral("a"));
    EXPECT_EQ(materialPickerItems(items, {QStringLiteral("a")}, QStringLiteral("  ")).size(), 1);
    EXPECT_TRUE(materialPickerItems(items, {QStringLiteral("a"), QStringLiteral("b")}, {}).isEmpty());
}

TEST(MaterialPicks, SavedMaterialsWinOverRememberedOnes)
{
    const QList<InventoryItem> items{item(QStringLiteral("a"), QStringLiteral("Resin"), 4, 0, QStringLiteral("ml"))};
    TreatmentMaterial saved;
    saved.id = QStringLiteral("m1");
    saved.itemId = QStringLiteral("gone");
    saved.itemName = QStringLiteral("Old cement");
    saved.qty = 2;
    saved.unit = QStringLiteral("g");
    const QList<RememberedMaterial> remembered{{QStringLiteral("a"), 3}, {QStringLiteral("deleted"), 1}};

    const QList<MaterialPick> fromSaved = prefillPicks(items, {saved}, remembered);
    ASSERT_EQ(fromSaved.size(), 1);
    EXPECT_EQ(fromSaved.first().name, QStringLiteral("Old cement"));
    EXPECT_EQ(fromSaved.first().materialId, std::optional<QString>(QStringLiteral("m1")));
    EXPECT_TRUE(fromSaved.first().notInInventory);
    EXPECT_EQ(fromSaved.first().stock, 0);

    const QList<MaterialPick> fromMemory = prefillPicks(items, {}, remembered);
    ASSERT_EQ(fromMemory.size(), 1); // the deleted item gives no pick
    EXPECT_EQ(fromMemory.first().itemId, QStringLiteral("a"));
    EXPECT_EQ(fromMemory.first().qty, 3);
    EXPECT_EQ(fromMemory.first().stock, 4);
    EXPECT_FALSE(fromMemory.first().materialId);

    const TreatmentMaterial material = materialOfPick(fromMemory.first(), QStringLiteral("line9"));
    EXPECT_EQ(material.planItemId, QStringLiteral("line9"));
    EXPECT_EQ(material.itemName, QStringLiteral("Resin"));
    EXPECT_EQ(material.qty, 3);
    EXPECT_EQ(material.consumedQty, 0);
    EXPECT_EQ(material.id.size(), 36);
}

TEST(MaterialPicks, RememberedPicksComeFromTheInventoryOrNotAtAll)
{
    test::PlanCompletionWorld world;
    world.seed();
    const auto prefs = PreferencesStore::inMemory();
    MaterialSources sources{world.items, prefs};
    prefs->setString(kLastMaterialsPreference,
                     QStringLiteral(R"({"D2391":[{"itemId":"%1","qty":2},{"itemId":"gone","qty":1}],)"
                                    R"("CUSTOM":[{"itemId":"%1","qty":1}]})")
                         .arg(world.itemA));
    const QList<MaterialPick> picks = test::run(rememberedPicksFor(sources, QStringLiteral("D2391")));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.first().name, QStringLiteral("Composite A2"));
    EXPECT_EQ(picks.first().qty, 2);
    EXPECT_EQ(picks.first().stock, 5);

    EXPECT_TRUE(test::run(rememberedPicksFor(sources, QStringLiteral("CUSTOM"))).isEmpty());
    EXPECT_TRUE(test::run(rememberedPicksFor(sources, QStringLiteral("D0150"))).isEmpty());
    prefs->setString(kLastMaterialsPreference, QStringLiteral("{not json"));
    EXPECT_TRUE(test::run(rememberedPicksFor(sources, QStringLiteral("D2391"))).isEmpty());
    auto failing = std::make_shared<GatedInventory>(world.items);
    failing->failReads = true;
    prefs->setString(kLastMaterialsPreference,
                     QStringLiteral(R"({"D2391":[{"itemId":"%1","qty":2}]})").arg(world.itemA));
    EXPECT_TRUE(test::run(rememberedPicksFor(MaterialSources{failing, prefs}, QStringLiteral("D2391"))).isEmpty());
}

TEST(MaterialPickList, ButtonsKeepTheQuantityInRangeAndStockLinesSpeakBothLanguages)
{
    struct Case {
        const char *language;
        MaterialPick pick;
        QString stockLine;
    };
    const Case cases[] = {
        {"en", pick(1, 0), QStringLiteral("Out of stock")},
        {"fa", pick(1, 0), QStringLiteral("موجودی تمام شده")},
        {"en", pick(3, 2), QStringLiteral("Only 2 left in stock")},
        {"fa", pick(3, 2), QStringLiteral("فقط ۲ در انبار مانده")},
        {"en", pick(3, 3, QStringLiteral("ml")), QStringLiteral("ml")},
        {"en", pick(1, 0, {}, true), QStringLiteral("Not in inventory: nothing will be taken")},
        {"fa", pick(1, 0, {}, true), QStringLiteral("در انبار نیست؛ چیزی برداشته نمی\u200Cشود")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.stockLine.toStdString());
        test::PageHost host(QString::fromLatin1(c.language));
        QList<MaterialPick> picks{c.pick};
        int changes = 0;
        auto *list = new MaterialPickList(&picks, [&changes] { ++changes; }, nullptr, &host);
        EXPECT_EQ(withoutBidiControls(list->row(0).stock->text()), c.stockLine);
    }

    test::PageHost host(QStringLiteral("en"));
    QList<MaterialPick> picks{pick(1, 5)};
    int changes = 0;
    auto *list = new MaterialPickList(&picks, [&changes] { ++changes; }, nullptr, &host);
    EXPECT_FALSE(list->row(0).less->isEnabled());
    list->row(0).more->click();
    EXPECT_EQ(picks.first().qty, 2);
    EXPECT_TRUE(list->row(0).less->isEnabled());
    EXPECT_EQ(list->row(0).more->toolTip(), QStringLiteral("One more: \u2068Resin\u2069"));
    picks.first().qty = kMaxPickQty;
    list->refresh();
    list->row(0).more->click();
    EXPECT_EQ(picks.first().qty, 1048576);
    list->row(0).remove->click();
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(list->emptyText()->isHidden());
    EXPECT_EQ(list->emptyText()->text(), QStringLiteral("No materials linked yet."));

    // the picker leaves out what is listed and its pick is appended
    picks = {pick(1, 5)};
    list->refresh();
    QSet<QString> leftOut;
    list->setPicker([&leftOut](QWidget *, QSet<QString> out) -> QCoro::Task<std::optional<MaterialPick>> {
        leftOut = out;
        MaterialPick other = pick(1, 7);
        other.itemId = QStringLiteral("i2");
        co_return other;
    });
    test::run(list->addFromPicker());
    EXPECT_EQ(leftOut, QSet<QString>{QStringLiteral("i1")});
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks.last().itemId, QStringLiteral("i2"));
}

TEST(MaterialPickerSheet, ListsTheInventoryAndMakesANewItemOnTheSpot)
{
    test::PlanCompletionWorld world;
    {
        test::PageHost host(QStringLiteral("fa"));
        auto *sheet = new MaterialPickerSheet(world.items, {}, &host);
        ASSERT_TRUE(test::waitUntil([&] { return !sheet->loading(); }));
        EXPECT_EQ(rowTitles(*sheet), (QStringList{QStringLiteral("انبار خالی است — اولین کالا را همین\u200Cجا بسازید."),
                                                  QStringLiteral("کالای جدید در انبار")}));
    }
    world.seed();
    test::PageHost host(QStringLiteral("en"));
    {
        auto *sheet = new MaterialPickerSheet(world.items, {world.itemA, world.itemB}, &host);
        ASSERT_TRUE(test::waitUntil([&] { return !sheet->loading(); }));
        EXPECT_EQ(rowTitles(*sheet), (QStringList{QStringLiteral("No matching item."), QStringLiteral("New inventory item")}));
    }
    auto gated = std::make_shared<GatedInventory>(world.items);
    auto *sheet = new MaterialPickerSheet(gated, {}, &host);
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->loading(); }));
    EXPECT_EQ(rowTitles(*sheet),
              (QStringList{QStringLiteral("Bonding agent"), QStringLiteral("Composite A2"), QStringLiteral("New inventory item")}));
    EXPECT_EQ(sheet->rows().rows().at(0).subtitle, QStringLiteral("On hand: 3 \u2068ml\u2069"));
    EXPECT_EQ(sheet->list()->model()->index(1, 0).data(PickRowRole::code).toString(), world.itemA);

    // a failed write is told and the sheet stays; a second creation waits for the first
    int asked = 0;
    sheet->setAskNewItem([&asked](QWidget *, QString name) -> QCoro::Task<std::optional<NewInventoryItemInput>> {
        ++asked;
        co_return NewInventoryItemInput{name.isEmpty() ? QStringLiteral("Gauze") : name, 5, QStringLiteral("pack")};
    });
    gated->failCreate = true;
    test::run(sheet->createNew());
    ASSERT_NE(AppNotice::current(&host), nullptr);
    EXPECT_FALSE(sheet->creating());
    gated->failCreate = false;

    gated->holdCreate.emplace();
    auto first = sheet->createNew();
    test::drainEvents();
    EXPECT_TRUE(sheet->creating());
    test::run(sheet->createNew());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(gated->creates, 2);

    // the created item comes back as a pick of 1 with its stock, its baseline and received rows stored
    gated->holdCreate->complete();
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->creating(); }));
    gated->holdCreate.reset();
    std::optional<MaterialPick> picked;
    test::PageHost fresh(QStringLiteral("en"), QSize(720, 800));
    fresh.show();
    auto opening = [&]() -> QCoro::Task<> { picked = co_await MaterialPickerSheet::ask(&fresh, gated, {}); };
    auto run = opening();
    auto *open = fresh.findChild<MaterialPickerSheet *>();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !open->loading(); }));
    open->setAskNewItem([](QWidget *, QString) -> QCoro::Task<std::optional<NewInventoryItemInput>> {
        co_return NewInventoryItemInput{QStringLiteral("Gauze"), 5, QStringLiteral("pack")};
    });
    test::run(open->createNew());
    ASSERT_TRUE(test::waitUntil([&] { return picked.has_value(); }));
    EXPECT_EQ(picked->name, QStringLiteral("Gauze"));
    EXPECT_EQ(picked->qty, 1);
    EXPECT_EQ(picked->stock, 5);
    const QList<InventoryTransaction> moves = test::run(world.txns->getForItem(picked->itemId));
    QStringList reasons;
    for (const InventoryTransaction &move : moves)
        reasons << move.reason;
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("baseline"), QStringLiteral("received")}));
}

TEST(NewInventoryItemDialog, SavesOnlyANamedItemWithAWholeQuantity)
{
    test::PageHost host(QStringLiteral("fa"));
    host.resize(800, 600);
    std::optional<NewInventoryItemInput> answer;
    bool closed = false;
    auto asking = [&]() -> QCoro::Task<> {
        answer = co_await NewInventoryItemDialog::ask(&host, QStringLiteral("  گاز  "));
        closed = true;
    };
    auto running = asking();
    auto *dialog = host.findChild<NewInventoryItemDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("0"));
    dialog->nameField()->setText(QStringLiteral("   "));
    dialog->saveButton()->click();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(dialog->quantityField()->error().isEmpty());

    dialog->nameField()->setText(QStringLiteral("گاز استریل"));
    dialog->quantityField()->lineEdit()->clear();
    dialog->saveButton()->click();
    EXPECT_FALSE(closed);
    EXPECT_EQ(dialog->quantityField()->error(), QStringLiteral("عدد معتبر وارد کنید"));

    test::typeKeys(dialog->quantityField()->lineEdit(), QStringLiteral("۵"));
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("5"));
    EXPECT_TRUE(dialog->quantityField()->error().isEmpty());
    test::typeKeys(dialog->quantityField()->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("5"));
    dialog->unitField()->setText(QStringLiteral(" بسته "));
    test::renderToPng(&host, QStringLiteral("material_new_item_fa"), QSize(800, 600));
    dialog->saveButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return closed; }));
    EXPECT_EQ(answer, (NewInventoryItemInput{QStringLiteral("گاز استریل"), 5, QStringLiteral("بسته")}));

    closed = false;
    auto zero = [&]() -> QCoro::Task<> {
        answer = co_await NewInventoryItemDialog::ask(&host, QStringLiteral("Gauze"));
        closed = true;
    };
    auto again = zero();
    dialog = host.findChildren<NewInventoryItemDialog *>().last();
    ASSERT_NE(dialog, nullptr);
    dialog->saveButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return closed; }));
    EXPECT_EQ(answer, (NewInventoryItemInput{QStringLiteral("Gauze"), 0, QString()}));
}

TEST(MaterialPickerSheet, LooksInPersianWithALowItemAndAnEnglishName)
{
    test::PlanCompletionWorld world;
    test::run(world.items->createItem(QStringLiteral("Composite A2"), 2, QStringLiteral("syringe"), std::nullopt, 3));
    test::run(world.items->createItem(QStringLiteral("گاز استریل"), 40, QStringLiteral("بسته"), std::nullopt, 5));
    test::run(world.items->createItem(QStringLiteral("Bonding agent"), 7, QString(), std::nullopt, 0));
    for (const char *language : {"fa", "en"}) {
        test::PageHost host(QString::fromLatin1(language), QSize(720, 800));
        host.show();
        auto asking = MaterialPickerSheet::ask(&host, world.items, {});
        MaterialPickerSheet *sheet = host.findChild<MaterialPickerSheet *>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return !sheet->loading(); }));
        const PickRow *low = nullptr;
        for (const PickRow &row : sheet->rows().rows())
            if (row.code.size() > 0 && withoutBidiControls(row.title) == QStringLiteral("Composite A2"))
                low = &row;
        ASSERT_NE(low, nullptr);
        EXPECT_EQ(low->title, QStringLiteral("\u2068Composite A2\u2069"));
        EXPECT_EQ(low->icon, QStringLiteral("warning"));
        EXPECT_EQ(low->subtitleInk, PickInk::warning);
        test::drainEvents();
        test::renderToPng(&host, QStringLiteral("material_picker_%1").arg(QString::fromLatin1(language)), QSize(720, 800));
        ModalLayer::of(&host).dismissTop();
        test::drainEvents();
    }
}
