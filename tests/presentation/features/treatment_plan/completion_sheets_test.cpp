#include "presentation/features/treatment_plan/widgets/completion_sheets.h"
#include "presentation/features/treatment_plan/rules/completion_notice.h"
#include "presentation/features/treatment_plan/widgets/material_picker.h"

#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "core/utils/digits.h"
#include "data/repositories/plan_completion_fixture.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

class UnreadableInventory final : public InventoryRepository {
public:
    QCoro::Task<QList<InventoryItem>> getAllItems() override
    {
        throw AppException(QStringLiteral("inventory unreadable"));
        co_return {};
    }
    Stream<QList<InventoryItem>> watchItems() override { return {}; }
    QCoro::Task<InventoryItem> createItem(QString, int, QString, std::optional<QString>, int) override
    {
        co_return InventoryItem{};
    }
    QCoro::Task<int> adjust(QString, int, QString, std::optional<QString>, std::optional<QString>) override
    {
        co_return 0;
    }
    QCoro::Task<int> count(QString, int) override { co_return 0; }
    QCoro::Task<> updateDetails(InventoryItem) override { co_return; }
    QCoro::Task<bool> deleteItem(QString) override { co_return false; }
    QCoro::Task<bool> restoreItem(QString) override { co_return false; }
};

QString moneyOf(const QString &symbol, bool persian, double amount)
{
    const QString number = QString::number(amount);
    return persian ? faDigits(number) + QLatin1Char(' ') + symbol : symbol + number;
}

} // namespace

TEST(CompleteItemSheet, SaysWhatIsBilledAndWhichMaterialsAreTaken)
{
    test::PlanCompletionWorld world;
    const TreatmentPlanItem line = world.seed();
    const auto prefs = PreferencesStore::inMemory();
    prefs->setString(kLastMaterialsPreference,
                     QStringLiteral(R"({"D2391":[{"itemId":"%1","qty":4}]})").arg(world.itemB));
    struct Case {
        const char *name;
        const char *language;
        double fee;
        QString symbol;
        bool withSaved;
        bool completion;
        QString title;
        QString bill;
        QStringList picks; // item ids
        bool lastTime;
    };
    const Case cases[] = {
        {"saved materials, none remembered, in English", "en", 120, QStringLiteral("$"), true, true,
         QStringLiteral("Complete Composite veneer?"), QStringLiteral("$120 will be added to the patient's bill"),
         {world.itemA, world.itemB}, false},
        {"remembered materials in Persian", "fa", 120, QStringLiteral("تومان"), false, true,
         QStringLiteral("انجام «کامپوزیت ونیر» ثبت شود؟"),
         QStringLiteral("۱۲۰ تومان به صورت\u200Cحساب بیمار افزوده می\u200Cشود"), {world.itemB}, true},
        {"no fee", "en", 0, QStringLiteral("$"), false, true, QStringLiteral("Complete Composite veneer?"),
         QStringLiteral("No fee set — nothing will be billed"), {world.itemB}, true},
        {"no fee in Persian", "fa", 0, QStringLiteral("تومان"), true, true,
         QStringLiteral("انجام «کامپوزیت ونیر» ثبت شود؟"),
         QStringLiteral("تعرفه\u200Cای ثبت نشده — چیزی به صورت\u200Cحساب افزوده نمی\u200Cشود"),
         {world.itemA, world.itemB}, false},
        {"the editor never pre-fills remembered ones", "en", 120, QStringLiteral("$"), false, false,
         QStringLiteral("Materials"), QString(), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool persian = QString::fromLatin1(c.language) == QStringLiteral("fa");
        test::PageHost host(QString::fromLatin1(c.language), QSize(720, 760));
        LineMaterialsInput input;
        input.line = line;
        input.line.fee = c.fee;
        input.saved = c.withSaved ? world.seededMaterials() : QList<TreatmentMaterial>();
        input.name = persian ? QStringLiteral("کامپوزیت ونیر") : QStringLiteral("Composite veneer");
        const QString symbol = c.symbol;
        input.money = [symbol](bool fa, double amount) { return moneyOf(symbol, fa, amount); };
        input.sources = MaterialSources{world.items, prefs};
        auto *sheet = new CompleteItemSheet(input, c.completion, &host);
        sheet->resize(host.size());
        EXPECT_FALSE(sheet->confirmButton()->isEnabled());
        ASSERT_TRUE(test::waitUntil([&] { return sheet->loaded(); }));
        EXPECT_TRUE(sheet->confirmButton()->isEnabled());
        EXPECT_EQ(sheet->titleText()->text(), c.title);
        if (c.completion) {
            EXPECT_EQ(sheet->billText()->text(), c.bill);
            EXPECT_EQ(sheet->fromLastTimeMark()->isVisibleTo(sheet), c.lastTime);
            EXPECT_EQ(sheet->fromLastTimeMark()->text(),
                      persian ? QStringLiteral("طبق دفعهٔ قبل") : QStringLiteral("From last time"));
        }
        QStringList ids;
        for (const MaterialPick &pick : *sheet->picks())
            ids << pick.itemId;
        EXPECT_EQ(ids, c.picks);
        host.show();
        test::drainEvents();
        EXPECT_NEAR(sheet->confirmButton()->width(), 2 * sheet->cancelButton()->width(), 16);
    }
}

TEST(CompleteItemSheet, AFailedInventoryReadLeavesOnlyCancel)
{
    test::PageHost host(QStringLiteral("en"), QSize(720, 600));
    host.show();
    LineMaterialsInput input;
    input.line.procedureCode = QStringLiteral("D2391");
    input.line.fee = 120;
    input.name = QStringLiteral("Composite");
    input.sources.inventory = std::make_shared<UnreadableInventory>();
    auto *sheet = new CompleteItemSheet(input, true, &host);
    sheet->resize(host.size());
    ASSERT_TRUE(test::waitUntil([&] { return sheet->readFailure()->isVisibleTo(sheet); }));
    EXPECT_FALSE(sheet->readFailure()->text().isEmpty());
    EXPECT_NE(AppNotice::current(&host), nullptr);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Complete & record"));
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
}

TEST(CompleteItemSheet, LooksInBothLanguages)
{
    test::PlanCompletionWorld world;
    const TreatmentPlanItem line = world.seed();
    // one material short of stock and one no longer held here
    TreatmentMaterial gone = test::PlanCompletionWorld::materialOf(QStringLiteral("m3"), line.id,
                                                                   QStringLiteral("gone"), 1);
    gone.itemName = QStringLiteral("Retraction cord");
    QList<TreatmentMaterial> saved = world.seededMaterials();
    saved[0].qty = 9;
    saved << gone;
    for (const char *language : {"en", "fa"}) {
        const bool persian = QString::fromLatin1(language) == QStringLiteral("fa");
        for (const bool completion : {true, false}) {
            test::PageHost host(QString::fromLatin1(language), QSize(720, 760));
            LineMaterialsInput input;
            input.line = line;
            input.saved = saved;
            input.name = persian ? QStringLiteral("کامپوزیت ونیر") : QStringLiteral("Composite veneer");
            input.money = [](bool fa, double amount) { return moneyOf(fa ? QStringLiteral("تومان") : QStringLiteral("$"), fa, amount); };
            input.sources = MaterialSources{world.items, nullptr};
            auto *sheet = new CompleteItemSheet(input, completion, &host);
            sheet->resize(host.size());
            ASSERT_TRUE(test::waitUntil([&] { return sheet->loaded(); }));
            EXPECT_EQ(withoutBidiControls(sheet->pickList()->row(0).stock->text()),
                      persian ? QStringLiteral("فقط ۵ در انبار مانده") : QStringLiteral("Only 5 left in stock"));
            test::renderToPng(&host,
                              QStringLiteral("%1_sheet_%2").arg(completion ? QStringLiteral("complete") : QStringLiteral("materials"),
                                                               QString::fromLatin1(language)),
                              QSize(720, 760));
        }
    }
}

TEST(CompletionNotice, SpeaksBothLanguagesFromTheCatalogue)
{
    auto material = [](const char *name, int qty, int consumed) {
        TreatmentMaterial m;
        m.itemName = QString::fromUtf8(name);
        m.qty = qty;
        m.consumedQty = consumed;
        return m;
    };
    auto take = [](QList<TreatmentMaterial> takenShort, QList<TreatmentMaterial> notStocked) {
        MaterialTake t;
        t.takenShort = std::move(takenShort);
        t.notStocked = std::move(notStocked);
        return t;
    };
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    struct Case {
        MaterialTake take;
        QString persian;
    };
    const Case cases[] = {
        {take({}, {}), QStringLiteral("انجام درمان ثبت شد")},
        {take({material("رزین", 2, 0)}, {}),
         QStringLiteral("انجام درمان ثبت شد. \u2068رزین\u2069 در انبار تمام شده بود و هیچ\u200Cکدام از ۲ برداشته نشد.")},
        {take({material("رزین", 3, 1)}, {}),
         QStringLiteral("انجام درمان ثبت شد. از \u2068رزین\u2069 فقط ۱ از ۳ برداشته شد؛ موجودی کافی نبود.")},
        {take({}, {material("A", 1, 0)}),
         QStringLiteral("انجام درمان ثبت شد. ۱ ماده مصرفی از انبار برداشته نشد، چون در انبار این دستگاه نیست.")},
        {take({material("A", 3, 1)}, {material("B", 1, 0)}),
         QStringLiteral("انجام درمان ثبت شد. موجودی کافی نبود و برای ۲ ماده مصرفی کمتر از برنامه برداشته شد.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(completionNotice(*fa, c.take), c.persian);
}
