#include "presentation/features/treatment_plan/rules/procedure_picks.h"
#include "presentation/features/treatment_plan/widgets/procedure_detail_dialog.h"

#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "data/repositories/plan_completion_fixture.h"
#include "core/utils/digits.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/fee_field.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

DentalProcedure procedure(const QString &code, bool perTooth)
{
    DentalProcedure p;
    p.code = code;
    p.nameEn = QStringLiteral("Composite veneer");
    p.nameFa = QStringLiteral("کامپوزیت ونیر");
    p.category = ProcedureCategory::cosmetic;
    p.perTooth = perTooth;
    return p;
}

ProcedureDetailDialog::Args argsOf(std::optional<DentalProcedure> p, std::optional<double> stored, bool fa,
                                   bool canSave = true, int width = 1024)
{
    ProcedureDetailDialog::Args args;
    args.procedure = std::move(p);
    args.storedFee = stored;
    args.fa = fa;
    args.canSavePrice = canSave;
    args.affixes = fa ? FeeFieldAffixes{QString(), QStringLiteral(" تومان")} : FeeFieldAffixes{QStringLiteral("$ "), QString()};
    args.money = [](bool persian, double amount) {
        const QString n = QString::number(amount);
        return persian ? faDigits(n) + QStringLiteral(" تومان") : QStringLiteral("$") + n;
    };
    args.toothLabel = [](int fdi, bool persian) {
        const QString n = QString::number(fdi);
        return persian ? faDigits(n) : n;
    };
    args.windowWidth = width;
    return args;
}

void typeFee(ProcedureDetailDialog *dialog, const QString &text)
{
    if (text.isEmpty())
        dialog->feeField()->lineEdit()->clear();
    else
        test::typeOver(dialog->feeField()->lineEdit(), text);
}

} // namespace

TEST(ProcedureDetailRules, MoneyTeethAndGrid)
{
    EXPECT_EQ(inlineMoney(QStringLiteral("$۱۲۰"), true), QStringLiteral("\u2066$۱۲۰\u2069"));
    EXPECT_EQ(inlineMoney(QStringLiteral("۱۲۰ تومان"), true), QStringLiteral("۱۲۰ تومان"));
    EXPECT_EQ(inlineMoney(QStringLiteral("$120"), false), QStringLiteral("$120"));

    struct Fee {
        const char *text;
        std::optional<double> fee;
    };
    const Fee fees[] = {{"", 0.0}, {"-5", std::nullopt}, {"abc", std::nullopt}, {"NaN", std::nullopt},
                        {"inf", std::nullopt}, {"1e400", std::nullopt}, {"۱۲۳٫۵", 123.5}, {"150", 150.0}};
    for (const Fee &f : fees) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(typedDetailFee(QString::fromUtf8(f.text)), f.fee);
    }
    EXPECT_FALSE(offerSavePrice(true, 120.0, 120.0));
    EXPECT_TRUE(offerSavePrice(true, 150.0, 120.0));
    EXPECT_FALSE(savePriceChosen(true, 150.0, 120.0, std::nullopt));
    EXPECT_TRUE(savePriceChosen(true, 80.0, std::nullopt, std::nullopt));
    EXPECT_FALSE(savePriceChosen(true, 80.0, std::nullopt, false));
    EXPECT_FALSE(savePriceChosen(false, 80.0, std::nullopt, true));

    EXPECT_EQ(teethInChartOrder({36, 11, 55}), (QList<int>{11, 55, 36}));
    const QList<ToothGridRow> narrow = toothGridRows(false, true);
    ASSERT_EQ(narrow.size(), 8);
    EXPECT_EQ(narrow.at(0).cells.first(), std::optional<int>(18));
    EXPECT_EQ(narrow.at(4).cells, (QList<std::optional<int>>{std::nullopt, std::nullopt, std::nullopt, 55, 54, 53, 52, 51}));
    EXPECT_EQ(narrow.at(5).cells, (QList<std::optional<int>>{61, 62, 63, 64, 65, std::nullopt, std::nullopt, std::nullopt}));
    const QList<ToothGridRow> wide = toothGridRows(true, false);
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide.at(1).cells.size(), 16);
    EXPECT_EQ(wide.at(1).midlineAfter, 7);
    EXPECT_EQ(detailContentMax(700, true), 520);
    EXPECT_EQ(detailContentMax(800, true), 652);
    EXPECT_EQ(detailContentMax(800, false), 520);
    // the margins beside the content, and never wider than the window less its edges (8 narrow, 24 wide)
    EXPECT_EQ(detailDialogWidth(1280, true, 48), 700);
    EXPECT_EQ(detailDialogWidth(700, false, 48), 568);
    EXPECT_EQ(detailDialogWidth(560, false, 48), 544);
    EXPECT_EQ(detailDialogWidth(10, false, 48), 0);
}

TEST(ProcedureDetailDialog, FeeFieldPriceBoxAndResult)
{
    struct Case {
        const char *name;
        std::optional<double> stored;
        bool canSave;
        QString typed; // none typed when null
        bool valid;
        bool noFeeNote;
        bool boxShown;
        bool boxTicked;
        double resultFee;
    };
    const Case cases[] = {
        {"an empty fee is a fee of 0", std::nullopt, true, QString(""), true, true, false, false, 0},
        {"a negative amount", std::nullopt, true, QStringLiteral("-5"), false, false, false, false, 0},
        {"not a number", std::nullopt, true, QStringLiteral("abc"), false, false, false, false, 0},
        {"NaN", std::nullopt, true, QStringLiteral("NaN"), false, false, false, false, 0},
        {"inf", std::nullopt, true, QStringLiteral("inf"), false, false, false, false, 0},
        {"1e400 is infinity", std::nullopt, true, QStringLiteral("1e400"), false, false, false, false, 0},
        {"Persian digits and decimal mark", std::nullopt, true, QStringLiteral("۱۲۳٫۵"), true, false, true, true, 123.5},
        {"the stored fee unchanged", 120.0, true, QString(), true, false, false, false, 120},
        {"a new fee over a stored one", 120.0, true, QStringLiteral("150"), true, false, true, false, 150},
        {"a first fee", std::nullopt, true, QStringLiteral("80"), true, false, true, true, 80},
        {"no right to save prices", std::nullopt, false, QStringLiteral("80"), true, false, false, false, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::PageHost host(QStringLiteral("en"));
        auto *dialog = new ProcedureDetailDialog(argsOf(procedure(QStringLiteral("D2960"), false), c.stored, false, c.canSave),
                                                 &host);
        if (c.stored) {
            EXPECT_EQ(dialog->feeField()->text(), QStringLiteral("120"));
        }
        if (!c.typed.isNull())
            typeFee(dialog, c.typed);
        EXPECT_EQ(dialog->feeField()->error().isEmpty(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(dialog->feeField()->error(), QStringLiteral("Enter a valid amount"));
        }
        EXPECT_EQ(dialog->noFeeNote()->isVisibleTo(dialog), c.noFeeNote);
        EXPECT_EQ(dialog->savePriceBox()->isVisibleTo(dialog), c.boxShown);
        if (c.boxShown) {
            EXPECT_EQ(dialog->savePriceBox()->isChecked(), c.boxTicked);
        }
        const ProcedureDetailResult result = dialog->result();
        EXPECT_EQ(result.savePrice, c.boxTicked);
        if (c.valid) {
            EXPECT_EQ(result.fee, c.resultFee);
        }
        host.show();
        QApplication::setActiveWindow(&host);
        dialog->submit();
        if (!c.valid) {
            EXPECT_TRUE(dialog->feeField()->lineEdit()->hasFocus());
        }
    }
}

TEST(ProcedureDetailDialog, TeethPerToothFeeAndCustomService)
{
    for (const char *language : {"en", "fa"}) {
        const bool fa = QString::fromLatin1(language) == QStringLiteral("fa");
        SCOPED_TRACE(language);
        test::PageHost host(QString::fromLatin1(language), QSize(800, 900));
        auto *dialog = new ProcedureDetailDialog(argsOf(procedure(QStringLiteral("D2960"), true), std::nullopt, fa), &host);
        typeFee(dialog, QStringLiteral("150"));
        for (int fdi : {36, 11, 55}) {
            if (fdi == 55)
                dialog->primaryButton()->click();
            auto *cell = dialog->findChild<ToothCell *>(QStringLiteral("picker-tooth-%1").arg(fdi));
            ASSERT_NE(cell, nullptr);
            cell->click();
        }
        dialog->primaryButton()->click(); // hidden primary teeth stay chosen
        EXPECT_EQ(dialog->feeField()->labelView()->text(), fa ? QStringLiteral("تعرفه (برای هر دندان)") : QStringLiteral("Fee (per tooth)"));
        EXPECT_EQ(dialog->materialsHint()->text(), fa ? QStringLiteral("برای هر دندانِ انتخاب\u200Cشده جداگانه ثبت می\u200Cشود.")
                                                      : QStringLiteral("Applied per tooth — each selected tooth gets this list."));
        EXPECT_EQ(dialog->addButton()->text(), fa ? QStringLiteral("افزودن ۳ مورد، ۴۵۰ تومان") : QStringLiteral("Add 3 · $450"));
        EXPECT_EQ(dialog->result().teeth, (QList<int>{11, 55, 36}));
        EXPECT_EQ(dialog->grid()->layoutDirection(), Qt::LeftToRight);
    }

    test::PageHost host(QStringLiteral("en"));
    auto *one = new ProcedureDetailDialog(argsOf(procedure(QStringLiteral("D2960"), true), std::nullopt, false), &host);
    one->submit();
    EXPECT_EQ(one->errorLine()->text(), QStringLiteral("Select at least one tooth."));
    one->findChild<ToothCell *>(QStringLiteral("picker-tooth-21"))->click();
    EXPECT_TRUE(one->errorLine()->isHidden());
    EXPECT_EQ(one->feeField()->labelView()->text(), QStringLiteral("Fee"));
    EXPECT_EQ(one->addButton()->text(), QStringLiteral("Add treatment"));

    for (const char *language : {"en", "fa"}) {
        test::PageHost customHost(QString::fromLatin1(language));
        auto *custom = new ProcedureDetailDialog(argsOf(std::nullopt, std::nullopt, false), &customHost);
        custom->nameField()->setText(QStringLiteral("  "));
        custom->submit();
        EXPECT_EQ(custom->errorLine()->text(),
                  QString::fromLatin1(language) == QStringLiteral("fa") ? QStringLiteral("نام خدمت") : QStringLiteral("Service name"));
        custom->nameField()->setText(QStringLiteral("Night guard"));
        custom->toothSwitch()->click();
        custom->findChild<ToothCell *>(QStringLiteral("picker-tooth-16"))->click();
        custom->toothSwitch()->click(); // teeth chosen before the switch went off are dropped
        const ProcedureDetailResult result = custom->result();
        EXPECT_EQ(result.name, std::optional<QString>(QStringLiteral("Night guard")));
        EXPECT_TRUE(result.teeth.isEmpty());
    }
}

TEST(ProcedureDetailDialog, GridWidthFollowsTheWindow)
{
    struct Case {
        int width;
        bool wide;
        int contentMax;
        const char *png;
    };
    const Case cases[] = {{700, false, 520, "procedure_detail_fa_700"}, {800, true, 652, "procedure_detail_fa_800"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        test::PageHost host(QStringLiteral("fa"), QSize(c.width, 900));
        host.show();
        std::optional<ProcedureDetailResult> answer;
        bool closed = false;
        auto asking = [&]() -> QCoro::Task<> {
            answer = co_await ProcedureDetailDialog::ask(&host, argsOf(procedure(QStringLiteral("D2960"), true), 120.0, true));
            closed = true;
        };
        auto running = asking();
        auto *dialog = host.findChild<ProcedureDetailDialog *>();
        ASSERT_NE(dialog, nullptr);
        test::drainEvents();
        EXPECT_EQ(dialog->grid()->wide(), c.wide);
        EXPECT_LE(dialog->content()->width(), c.contentMax);
        EXPECT_GE(dialog->content()->width(), c.contentMax - 40);
        auto *upperRight = dialog->findChild<ToothCell *>(QStringLiteral("picker-tooth-18"));
        auto *upperLeft = dialog->findChild<ToothCell *>(QStringLiteral("picker-tooth-28"));
        EXPECT_LT(upperRight->mapTo(dialog, QPoint()).x(), dialog->width() / 2); // 18 at the left in Persian
        if (c.wide) {
            EXPECT_GT(upperLeft->mapTo(dialog, QPoint()).x(), dialog->width() / 2);
        }
        dialog->primaryButton()->click();
        test::drainEvents();
        auto *p51 = dialog->findChild<ToothCell *>(QStringLiteral("picker-tooth-51"));
        auto *p11 = dialog->findChild<ToothCell *>(QStringLiteral("picker-tooth-11"));
        EXPECT_EQ(p51->geometry().x(), p11->geometry().x()); // under the permanent tooth nearest the midline
        for (int fdi : {11, 21, 36})
            dialog->findChild<ToothCell *>(QStringLiteral("picker-tooth-%1").arg(fdi))->click();
        test::drainEvents();
        test::renderToPng(&host, QString::fromLatin1(c.png), QSize(c.width, 900));
        dialog->cancelButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return closed; }));
        EXPECT_FALSE(answer);
    }
}

TEST(ProcedureDetailDialog, MaterialsLastUsedWithTheProcedureAreOfferedAgain)
{
    test::PlanCompletionWorld world;
    world.seed();
    const auto prefs = PreferencesStore::inMemory();
    prefs->setString(kLastMaterialsPreference,
                     QStringLiteral(R"({"D2960":[{"itemId":"%1","qty":3},{"itemId":"gone","qty":1}]})").arg(world.itemA));
    test::PageHost host(QStringLiteral("en"));
    ProcedureDetailDialog::Args args = argsOf(procedure(QStringLiteral("D2960"), false), std::nullopt, false);
    args.sources = MaterialSources{world.items, prefs};
    auto *dialog = new ProcedureDetailDialog(args, &host);
    ASSERT_TRUE(test::waitUntil([&] { return dialog->prefilled(); }));
    ASSERT_EQ(dialog->materials().size(), 1);
    EXPECT_EQ(dialog->materials().first().qty, 3);
    EXPECT_FALSE(dialog->fromLastTimeMark()->isHidden());
    EXPECT_EQ(dialog->result().materials.size(), 1);

    // a custom service starts without materials
    auto *custom = new ProcedureDetailDialog([&] {
        ProcedureDetailDialog::Args a = argsOf(std::nullopt, std::nullopt, false);
        a.sources = MaterialSources{world.items, prefs};
        return a;
    }(), &host);
    test::drainEvents();
    EXPECT_TRUE(custom->materials().isEmpty());
    EXPECT_TRUE(custom->fromLastTimeMark()->isHidden());
}
