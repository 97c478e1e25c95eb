#include "presentation/features/chart/widgets/chart_controls.h"
#include "presentation/features/chart/widgets/finding_pickers.h"

#include "presentation/features/chart/odontogram_world_fixture.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"

#include <QPointer>

#include <optional>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Opens the sheet for the record over the host and finds it.
struct OpenSheet {
    std::optional<QCoro::Task<bool>> task;
    QPointer<EditFindingSheet> sheet;
    bool done = false;
    bool answer = false;
};

std::unique_ptr<OpenSheet> open(QWidget *host, OdontogramCubit *holder, const ClinicalRecord &record)
{
    auto opened = std::make_unique<OpenSheet>();
    auto *raw = opened.get();
    opened->task.emplace([](QWidget *h, OdontogramCubit *c, ClinicalRecord r, OpenSheet *o) -> QCoro::Task<bool> {
        const bool saved = co_await EditFindingSheet::ask(h, c, r, ToothNumberingSystem::fdi);
        o->done = true;
        o->answer = saved;
        co_return saved;
    }(host, holder, record, raw));
    test::waitUntil([&] { return host->findChild<EditFindingSheet *>() != nullptr; });
    opened->sheet = host->findChild<EditFindingSheet *>();
    return opened;
}

} // namespace

TEST(EditFindingSheetTest, SavesThroughTheHolderAndClosesOnlyWhenTheWriteWentThrough)
{
    test::OdontogramWorld w(QStringLiteral("edit_finding_sheet.db"));
    const ClinicalRecord caries = w.chart(QStringLiteral("c1"), 16, QStringLiteral("O"), QStringLiteral("CARIES"),
                                          QStringLiteral("PLANNED"));
    auto holder = w.holder();
    test::PageHost host(QStringLiteral("en"), QSize(800, 900));
    host.show();
    auto opened = open(&host, holder.get(), caries);
    ASSERT_TRUE(opened->sheet);
    EditFindingSheet *sheet = opened->sheet;
    test::waitUntil([&] { return !sheet->title().isEmpty(); });
    EXPECT_EQ(sheet->title(), QStringLiteral("Edit finding · Tooth 16"));

    // a whole-tooth condition hides the surfaces and writes the whole tooth
    sheet->pickers()->conditionChip(QStringLiteral("CROWN"))->click();
    EXPECT_EQ(sheet->surface(), QStringLiteral("WHOLE"));
    EXPECT_TRUE(sheet->pickers()->surfaceSection()->isHidden());

    // a past day is refused: the sheet stays with its picks
    holder->viewAsOf(w.day.addDays(-3));
    test::run(sheet->save());
    ASSERT_TRUE(opened->sheet);
    EXPECT_FALSE(opened->done);
    EXPECT_EQ(sheet->condition().code, QStringLiteral("CROWN"));
    EXPECT_FALSE(sheet->saving());
    EXPECT_EQ(w.live(), (QStringList{"16/O CARIES PLANNED"}));

    holder->viewAsOf(std::nullopt);
    test::waitUntil([&] { return !holder->state().asOf; });
    test::run(sheet->save());
    ASSERT_TRUE(test::waitUntil([&] { return opened->done; }));
    EXPECT_TRUE(opened->answer);
    EXPECT_EQ(w.live(), (QStringList{"16/WHOLE CROWN PLANNED"}));
}

TEST(EditFindingSheetTest, AnUnknownConditionOpensOnCariesWithTheStoredSurface)
{
    test::OdontogramWorld w(QStringLiteral("edit_finding_unknown.db"));
    const ClinicalRecord odd = w.chart(QStringLiteral("x1"), 26, QStringLiteral("WHOLE"), QStringLiteral("ABRASION"),
                                       QStringLiteral("DONE"));
    auto holder = w.holder();
    test::PageHost host(QStringLiteral("en"), QSize(800, 900));
    auto *sheet = new EditFindingSheet(holder.get(), odd, ToothNumberingSystem::fdi, &host);
    EXPECT_EQ(sheet->condition().code, QStringLiteral("CARIES"));
    EXPECT_EQ(sheet->surface(), QStringLiteral("WHOLE"));
    EXPECT_FALSE(sheet->pickers()->surfaceSection()->isHidden());
    for (const QString &s : {QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("O"), QStringLiteral("B"),
                             QStringLiteral("L")})
        EXPECT_FALSE(sheet->pickers()->surfaceChip(s)->isChecked()) << s.toStdString();
    // a stored synonym shows its status selected
    EXPECT_TRUE(sheet->pickers()->statusChip(QStringLiteral("COMPLETED"))->isChecked());
}

TEST(FilterChipsWithHolderTest, AChipSetsTheHoldersFilterAndAllClearsIt)
{
    test::OdontogramWorld w(QStringLiteral("filter_chips.db"));
    auto holder = w.holder();
    test::PageHost host(QStringLiteral("en"));
    auto *filter = new FilterChips(holder.get(), &host);
    filter->statusChip(QStringLiteral("WATCH"))->click();
    EXPECT_EQ(holder->state().filterStatus, std::optional<QString>(QStringLiteral("WATCH")));
    filter->allChip()->click();
    EXPECT_FALSE(holder->state().filterStatus.has_value());
}
