#include "presentation/features/treatment_plan/widgets/procedure_picker.h"

#include "core/errors/refusals.h"
#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "core/utils/digits.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/glass_surface.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct PickerWorld {
    std::shared_ptr<test::FakeSettingsStore> settings = std::make_shared<test::FakeSettingsStore>();
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    bool canSave = true;
    QStringList focus;
    QList<ProcedureDetailResult> answers; // the detail dialog's answers, in turn
    QList<bool> discardAnswers;
    QList<int> discardAsked;
    int applied = 0;

    PickerWorld()
    {
        settings->row = ClinicSettings(QStringLiteral("c1"));
        settings->row->procedureCatalogJson = QStringLiteral(R"({"fees":{"D0150":60}})");
    }

    ProcedurePickerActions actions()
    {
        ProcedurePickerActions a;
        a.configuredCatalog = [] { return ProcedureCatalog::builtIn(); };
        a.focusCategories = [this] { return focus; };
        a.catalogStore.clinicId = [] { return QStringLiteral("c1"); };
        a.catalogStore.settings = settings;
        a.catalogStore.applyConfig = [this](const ClinicSettings &) { ++applied; };
        a.preferences = prefs;
        a.canSavePrices = [this] { return canSave; };
        a.money = [](bool persian, double amount) {
            const QString n = QString::number(amount);
            return persian ? QStringLiteral("$") + faDigits(n) : QStringLiteral("$") + n;
        };
        a.toothLabel = [](int fdi, bool persian) { return persian ? faDigits(QString::number(fdi)) : QString::number(fdi); };
        a.askDetail = [this](QWidget *, ProcedureDetailDialog::Args) -> QCoro::Task<std::optional<ProcedureDetailResult>> {
            if (answers.isEmpty())
                co_return std::nullopt;
            co_return answers.takeFirst();
        };
        a.askDiscard = [this](QWidget *, int n) -> QCoro::Task<bool> {
            discardAsked << n;
            co_return discardAnswers.isEmpty() ? false : discardAnswers.takeFirst();
        };
        return a;
    }
};

QStringList rowIds(const ProcedurePickerSheet &sheet)
{
    QStringList ids;
    for (const PickRow &row : sheet.rows().rows())
        ids << row.id;
    return ids;
}

const PickRow *rowOf(const ProcedurePickerSheet &sheet, const QString &id)
{
    for (const PickRow &row : sheet.rows().rows())
        if (row.id == id)
            return &row;
    return nullptr;
}

ProcedureDetailResult teethResult(double fee, QList<int> teeth)
{
    ProcedureDetailResult r;
    r.fee = fee;
    r.teeth = std::move(teeth);
    return r;
}

} // namespace

TEST(ProcedurePickRules, BuildsPlanLinesAndCounts)
{
    MaterialPick material;
    material.itemId = QStringLiteral("item1");
    material.name = QStringLiteral("Resin");
    material.qty = 2;
    material.unit = QStringLiteral("ml");
    const QList<PickedProcedure> picks{{QStringLiteral("D2391"), QStringLiteral("Composite"), 120, 16, {material}},
                                       {QStringLiteral("CUSTOM"), QStringLiteral("Night guard"), 0, std::nullopt, {}}};
    const PlanItemsBuilt built = buildPlanItems(QStringLiteral("plan1"), picks, 3);
    ASSERT_EQ(built.items.size(), 2);
    EXPECT_EQ(built.items.at(0).status, QStringLiteral("Planned"));
    EXPECT_EQ(built.items.at(0).acceptance, QStringLiteral("Undecided"));
    EXPECT_EQ(built.items.at(0).visitNumber, 1);
    EXPECT_EQ(built.items.at(0).sequenceOrder, 3);
    EXPECT_EQ(built.items.at(1).sequenceOrder, 4);
    EXPECT_EQ(built.items.at(0).toothNumber, std::optional<int>(16));
    EXPECT_EQ(built.items.at(1).description, QStringLiteral("Night guard"));
    ASSERT_EQ(built.materials.size(), 1);
    const QList<TreatmentMaterial> m = built.materials.value(built.items.at(0).id);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.first().planItemId, built.items.at(0).id);
    EXPECT_EQ(m.first().itemName, QStringLiteral("Resin"));
    EXPECT_EQ(m.first().qty, 2);

    const QHash<QString, int> decoded{{QStringLiteral("D0150"), 3}};
    const auto read = decodeUsageCounts(QStringLiteral(R"({"D0150":3.7,"D1110":"x"})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, decoded);
    EXPECT_FALSE(decodeUsageCounts(QStringLiteral("{broken")));
    EXPECT_EQ(learnedFees({{QStringLiteral("A"), {}, 10, {}, {}}, {QStringLiteral("A"), {}, 20, {}, {}}}),
              (QList<std::pair<QString, double>>{{QStringLiteral("A"), 20}}));
}

TEST(ProcedurePicker, ListsFrequentGroupedAndSearchedRows)
{
    PickerWorld world;
    QHash<QString, int> counts;
    const QList<DentalProcedure> &all = builtInProcedures();
    for (int i = 0; i < 10; ++i)
        counts.insert(all.at(i * 3).code, 100 - i);
    world.prefs->setString(kUsageCountsPreference, encodeUsageCounts(counts));
    test::PageHost host(QStringLiteral("en"), QSize(680, 800));
    auto *sheet = new ProcedurePickerSheet(world.actions(), &host);
    sheet->resize(host.size());
    ASSERT_TRUE(test::waitUntil([&] { return sheet->catalogRead(); }));
    QStringList ids = rowIds(*sheet);
    ASSERT_EQ(ids.first(), QStringLiteral("h:frequent"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ids.at(i + 1), QStringLiteral("f:") + all.at(i * 3).code);
    EXPECT_EQ(ids.at(9), QStringLiteral("d:frequent"));
    EXPECT_EQ(ids.at(10), QStringLiteral("h:exam"));
    EXPECT_EQ(ids.last(), QStringLiteral("picker:custom"));
    // the stored fee of the settings row, read at opening
    EXPECT_EQ(rowOf(*sheet, QStringLiteral("c:D0150"))->subtitle, QStringLiteral("$60"));
    EXPECT_EQ(rowOf(*sheet, QStringLiteral("f:") + all.at(0).code)->subtitle.count(QStringLiteral(" · ")), 1);
    EXPECT_EQ(sheet->list()->model()->index(11, 0).data(PickRowRole::code).toString(), rowOf(*sheet, ids.at(11))->code);
    test::renderToPng(&host, QStringLiteral("procedure_picker_grouped_en"), QSize(680, 800));

    // spaces count as no query
    test::typeOver(sheet->searchField()->lineEdit(), QStringLiteral("   "));
    EXPECT_EQ(rowIds(*sheet).first(), QStringLiteral("h:frequent"));
    test::typeOver(sheet->searchField()->lineEdit(), QStringLiteral("comp osite"));
    ids = rowIds(*sheet);
    EXPECT_FALSE(ids.contains(QStringLiteral("h:frequent")));
    ASSERT_GT(ids.size(), 1);
    EXPECT_TRUE(ids.first().startsWith(QStringLiteral("r:")));
    EXPECT_TRUE(rowOf(*sheet, ids.first())->subtitle.contains(QStringLiteral(" · ")));
    test::renderToPng(&host, QStringLiteral("procedure_picker_search_en"), QSize(680, 800));
    test::typeOver(sheet->searchField()->lineEdit(), QStringLiteral("zzzz"));
    EXPECT_EQ(rowIds(*sheet), (QStringList{QStringLiteral("m:none"), QStringLiteral("picker:custom")}));
    EXPECT_EQ(sheet->rows().rows().first().title, QStringLiteral("No matching service."));
    sheet->findChild<QToolButton *>(QStringLiteral("picker:clearSearch"))->click();
    EXPECT_EQ(rowIds(*sheet).first(), QStringLiteral("h:frequent"));
    sheet->chip(ProcedureCategory::endo)->click();
    ids = rowIds(*sheet);
    EXPECT_FALSE(ids.contains(QStringLiteral("h:frequent")));
    EXPECT_TRUE(ids.first().startsWith(QStringLiteral("r:")));
    sheet->chip(ProcedureCategory::endo)->click(); // the selected chip clears the category
    EXPECT_TRUE(sheet->chip(std::nullopt)->isChecked());
}

TEST(ProcedurePicker, NoCountsNoFocusNoFrequentAndTopUpFromFocus)
{
    PickerWorld world;
    test::PageHost host(QStringLiteral("fa"), QSize(680, 800));
    {
        auto *sheet = new ProcedurePickerSheet(world.actions(), &host);
        EXPECT_EQ(rowIds(*sheet).first(), QStringLiteral("h:exam"));
        EXPECT_EQ(sheet->chip(std::nullopt)->text(), QStringLiteral("همه"));
        EXPECT_EQ(sheet->rows().rows().last().title, QStringLiteral("افزودن خدمت دلخواه"));
    }
    world.focus = {QStringLiteral("endo")};
    world.prefs->setString(kUsageCountsPreference, QStringLiteral(R"({"D0150":2,"D1110":1,"D0210":1})"));
    auto *sheet = new ProcedurePickerSheet(world.actions(), &host);
    sheet->resize(host.size());
    ASSERT_TRUE(test::waitUntil([&] { return sheet->catalogRead(); }));
    const QStringList ids = rowIds(*sheet);
    EXPECT_EQ(ids.at(1), QStringLiteral("f:D0150"));
    int frequent = 0;
    for (const QString &id : ids)
        frequent += id.startsWith(QStringLiteral("f:")) ? 1 : 0;
    EXPECT_EQ(frequent, 8);
    EXPECT_EQ(rowOf(*sheet, ids.at(4))->subtitle.startsWith(QStringLiteral("درمان ریشه")), true);
    test::renderToPng(&host, QStringLiteral("procedure_picker_frequent_fa"), QSize(680, 800));
}

TEST(ProcedurePicker, PicksCountsBadgesAndFinish)
{
    PickerWorld world;
    world.prefs->setString(kUsageCountsPreference, QStringLiteral("{not json"));
    test::PageHost host(QStringLiteral("en"), QSize(680, 800));
    host.show();
    std::optional<std::optional<QList<PickedProcedure>>> result;
    auto opening = [&]() -> QCoro::Task<> { result = co_await showProcedurePicker(&host, world.actions()); };
    auto running = opening();
    auto *sheet = host.findChild<ProcedurePickerSheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return sheet->catalogRead(); }));
    EXPECT_TRUE(sheet->usageCounts().isEmpty());
    EXPECT_FALSE(sheet->finishButton()->isEnabled());
    EXPECT_EQ(sheet->finishButton()->text(), QStringLiteral("Done"));

    const DentalProcedure composite = *ProcedureCatalog::builtIn().byCode(QStringLiteral("D2391"));
    ProcedureDetailResult withTeeth = teethResult(0, {11, 21, 36});
    MaterialPick resin;
    resin.itemId = QStringLiteral("item-resin");
    resin.name = QStringLiteral("Resin");
    resin.qty = 2;
    withTeeth.materials = {resin};
    world.answers << withTeeth;
    test::run(sheet->openDetail(composite));
    EXPECT_EQ(sheet->picks().size(), 3);
    EXPECT_EQ(sheet->usageCounts().value(QStringLiteral("D2391")), 1);
    // the materials chosen for the procedure are remembered for it at once
    EXPECT_EQ(rememberedFor(decodeLastMaterials(world.prefs->getString(kLastMaterialsPreference)), QStringLiteral("D2391")),
              (QList<RememberedMaterial>{{QStringLiteral("item-resin"), 2}}));
    for (const PickedProcedure &pick : sheet->picks())
        EXPECT_EQ(pick.materials.size(), 1);
    EXPECT_EQ(rowOf(*sheet, QStringLiteral("c:D2391"))->badge, QStringLiteral("3"));
    EXPECT_EQ(sheet->reviewButton()->text(), QStringLiteral("3 selected · $0"));
    EXPECT_EQ(sheet->noFeeLine()->text(), QStringLiteral("3 with no fee"));
    EXPECT_EQ(sheet->finishButton()->text(), QStringLiteral("Add 3 · $0"));
    EXPECT_FALSE(world.prefs->getString(kUsageCountsPreference) != QStringLiteral("{not json"));

    // closing with picks asks, and "Keep picking" keeps picks, search and category
    test::typeOver(sheet->searchField()->lineEdit(), QStringLiteral("crown"));
    sheet->chip(ProcedureCategory::fixedProstho)->click();
    world.discardAnswers << false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(sheet->searchField()->lineEdit(), &escape);
    ASSERT_TRUE(test::waitUntil([&] { return world.discardAsked.size() == 1; }));
    EXPECT_EQ(world.discardAsked.first(), 3);
    test::drainEvents();
    EXPECT_EQ(sheet->picks().size(), 3);
    EXPECT_EQ(sheet->searchField()->text(), QStringLiteral("crown"));
    EXPECT_TRUE(sheet->chip(ProcedureCategory::fixedProstho)->isChecked());
    EXPECT_FALSE(result);
    EXPECT_FALSE(ModalLayer::of(&host).dismissTop()); // the layer refuses; the sheet holds
    // a tap outside the sheet asks too
    QWidget *layer = sheet->parentWidget();
    QMouseEvent tap(QEvent::MouseButtonPress, QPointF(5, 5), layer->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(layer, &tap);
    ASSERT_TRUE(test::waitUntil([&] { return world.discardAsked.size() == 2; }));
    test::drainEvents();
    EXPECT_FALSE(result);
    sheet->closeButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return world.discardAsked.size() >= 3; }));
    test::drainEvents();
    EXPECT_FALSE(result);

    // a new service by a member who may save prices, then the finish writes counts and catalogue once
    ProcedureDetailResult custom;
    custom.fee = 80;
    custom.name = QStringLiteral("Night guard");
    custom.savePrice = true;
    world.answers << custom;
    test::run(sheet->openCustom());
    ASSERT_EQ(sheet->newServices().size(), 1);
    const QString code = sheet->newServices().first().code;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^CU-[0-9a-f]{8}$")).match(code).hasMatch());
    sheet->finishButton()->click();
    sheet->finishButton()->click(); // ignored while the first runs
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->size(), 4);
    EXPECT_EQ(world.settings->saves.size(), 1);
    EXPECT_EQ(world.applied, 1);
    const ProcedureCatalog saved = ProcedureCatalog::fromSettingsJson(world.settings->row->procedureCatalogJson);
    EXPECT_EQ(saved.feeFor(code), std::optional<double>(80));
    EXPECT_EQ(saved.feeFor(QStringLiteral("D0150")), std::optional<double>(60));
    EXPECT_TRUE(world.settings->row->procedureCatalogJson.contains(QStringLiteral("\"%1\":80").arg(code)));
    EXPECT_EQ(decodeUsageCounts(world.prefs->getString(kUsageCountsPreference))->value(QStringLiteral("D2391")), 1);
}

TEST(ProcedurePicker, OneOffServicesAndFailedWriteBack)
{
    for (const bool canSave : {false, true}) {
        SCOPED_TRACE(canSave);
        PickerWorld world;
        world.canSave = canSave;
        if (canSave)
            world.settings->row.reset(); // no settings row yet
        test::PageHost host(QStringLiteral("en"), QSize(680, 800));
        host.show();
        std::optional<std::optional<QList<PickedProcedure>>> result;
        auto opening = [&]() -> QCoro::Task<> { result = co_await showProcedurePicker(&host, world.actions()); };
        auto running = opening();
        auto *sheet = host.findChild<ProcedurePickerSheet *>();
        ASSERT_NE(sheet, nullptr);
        ProcedureDetailResult custom;
        custom.fee = 80;
        custom.name = QStringLiteral("Night guard");
        custom.savePrice = canSave;
        world.answers << custom;
        test::run(sheet->openCustom());
        EXPECT_EQ(sheet->picks().first().code, canSave ? sheet->newServices().first().code : QStringLiteral("CUSTOM"));
        sheet->finishButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(*result);
        EXPECT_EQ((*result)->size(), 1);
        EXPECT_TRUE(world.settings->saves.isEmpty());
        EXPECT_EQ(AppNotice::current(&host) != nullptr, canSave); // SettingsNotReadyException is told
    }
}

TEST(ProcedurePicker, ReviewRemovesPicksAndTheLastOneLetsTheSheetGo)
{
    PickerWorld world;
    test::PageHost host(QStringLiteral("fa"), QSize(680, 800));
    host.show();
    std::optional<std::optional<QList<PickedProcedure>>> result;
    auto opening = [&]() -> QCoro::Task<> { result = co_await showProcedurePicker(&host, world.actions()); };
    auto running = opening();
    auto *sheet = host.findChild<ProcedurePickerSheet *>();
    ASSERT_NE(sheet, nullptr);
    ProcedureDetailResult custom;
    custom.fee = 0;
    custom.name = QStringLiteral("Night guard");
    custom.teeth = {16, 26};
    world.answers << custom;
    test::run(sheet->openCustom());
    ASSERT_EQ(sheet->picks().size(), 2);
    EXPECT_EQ(sheet->noFeeLine()->text(), QStringLiteral("۲ مورد بدون تعرفه"));
    EXPECT_EQ(withoutBidiControls(sheet->finishButton()->text()), QStringLiteral("افزودن ۲ مورد، $۰"));
    auto reviewing = sheet->reviewPicks();
    test::drainEvents();
    test::renderToPng(&host, QStringLiteral("procedure_picker_review_fa"), QSize(680, 800));
    const QList<int> serials = sheet->pickSerials();
    host.findChild<QToolButton *>(QStringLiteral("picker:removePick:%1").arg(serials.at(0)))->click();
    EXPECT_EQ(sheet->newServices().size(), 1); // one pick of the new service remains
    host.findChild<QToolButton *>(QStringLiteral("picker:removePick:%1").arg(serials.at(1)))->click();
    EXPECT_TRUE(sheet->newServices().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return ModalLayer::of(&host).top() == sheet; }));
    EXPECT_EQ(sheet->finishButton()->text(), QStringLiteral("انجام شد"));
    EXPECT_FALSE(sheet->finishButton()->isEnabled());
    EXPECT_TRUE(ModalLayer::of(&host).dismissTop()); // no picks: it closes without asking
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_TRUE(world.discardAsked.isEmpty());
}

TEST(ProcedurePicker, LooksDarkAndNarrowWithPicks)
{
    struct Look {
        const char *language;
        QSize size;
    };
    for (const Look look : {Look{"fa", QSize(420, 860)}, Look{"en", QSize(1280, 800)}}) {
        const char *language = look.language;
        PickerWorld world;
        test::PageHost host(QString::fromLatin1(language), look.size, Brightness::dark);
        host.show();
        auto opening = showProcedurePicker(&host, world.actions());
        auto *sheet = host.findChild<ProcedurePickerSheet *>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return sheet->catalogRead(); }));
        world.answers << teethResult(150, {16, 26});
        test::run(sheet->openDetail(*ProcedureCatalog::builtIn().byCode(QStringLiteral("D2391"))));
        test::drainEvents();
        EXPECT_EQ(sheet->height(), look.size.height() * 88 / 100);
        EXPECT_EQ(sheet->findChild<GlassSheetBody *>()->width(), std::min(680, look.size.width()));
        test::renderToPng(&host, QStringLiteral("procedure_picker_dark_%1_%2").arg(QString::fromLatin1(language)).arg(look.size.width()),
                          look.size);
        sheet->setHoldsDismissal(false);
        ModalLayer::of(&host).dismissTop();
        test::drainEvents();
    }
}
