#include "odontogram_world_fixture.h"

#include "core/errors/refusals.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

bool refusedAs(const ChartWriteOutcome &o, ChartWriteRefusal reason)
{
    if (o.kind != ChartWriteKind::refused)
        return false;
    try {
        std::rethrow_exception(o.error);
    } catch (const ChartWriteRefused &r) {
        return r.reason() == reason;
    } catch (...) {
    }
    return false;
}

} // namespace

TEST(QuickCharting, ATapChartsAFindingAndTheSameTapTakesItOffAgain)
{
    test::OdontogramWorld w;
    auto h = w.holder();
    const ChartWriteOutcome added =
        test::run(h->applyQuickChart(QStringLiteral("CARIES"), QStringLiteral("EXISTING"), QStringLiteral("O"), 16));
    ASSERT_EQ(added.kind, ChartWriteKind::saved);
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O CARIES EXISTING")});
    const ChartWriteOutcome undone =
        test::run(h->applyQuickChart(QStringLiteral("CARIES"), QStringLiteral("EXISTING"), QStringLiteral("O"), 16));
    ASSERT_EQ(undone.kind, ChartWriteKind::saved);
    ASSERT_TRUE(undone.removed);
    EXPECT_EQ(undone.removed->id, added.record->id);
    EXPECT_TRUE(w.live().isEmpty());
    // the page's undo puts it back
    EXPECT_EQ(test::run(h->restore(*undone.removed)).kind, ChartWriteKind::saved);
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O CARIES EXISTING")});
}

TEST(QuickCharting, AMissingToothTakesOnlyAnImplantOrABridge)
{
    test::OdontogramWorld w;
    w.chart(QStringLiteral("x"), 16, QStringLiteral("WHOLE"), QStringLiteral("EXTRACT"), QStringLiteral("COMPLETED"));
    auto h = w.holder();
    const ChartWriteOutcome crown =
        test::run(h->applyQuickChart(QStringLiteral("CROWN"), QStringLiteral("PLANNED"), QStringLiteral("WHOLE"), 16));
    EXPECT_TRUE(refusedAs(crown, ChartWriteRefusal::toothGone));
    EXPECT_EQ(w.live().size(), 1);
    EXPECT_EQ(
        test::run(h->applyQuickChart(QStringLiteral("IMPLANT"), QStringLiteral("PLANNED"), QStringLiteral("WHOLE"), 16))
            .kind,
        ChartWriteKind::saved);
    // the tooth editor is not held to it
    EXPECT_EQ(test::run(h->addCondition(QStringLiteral("CROWN"), QStringLiteral("PLANNED"), QStringLiteral("WHOLE"), 16))
                  .kind,
              ChartWriteKind::saved);
}

TEST(QuickCharting, ACompletedTapAdvancesPlannedWorkOfTheSameProcedureInsteadOfChartingItTwice)
{
    test::OdontogramWorld w;
    w.chart(QStringLiteral("caries"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"));
    const TreatmentPlanItem line = w.planLine(QStringLiteral("L1"), 16, QStringLiteral("D2391"), 120);
    auto h = w.holder();
    const ChartWriteOutcome done =
        test::run(h->applyQuickChart(QStringLiteral("COMPOSITE"), QStringLiteral("COMPLETED"), QStringLiteral("O"), 16));
    ASSERT_EQ(done.kind, ChartWriteKind::saved);
    EXPECT_EQ(done.replaced->id, QStringLiteral("caries"));
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O COMPOSITE COMPLETED")});
    EXPECT_EQ(done.completedItemId, line.id);
    ASSERT_TRUE(w.charge(line.id));
    EXPECT_EQ(w.charge(line.id)->amount, 120);
    // completed work is never taken off by a tap
    const ChartWriteOutcome again =
        test::run(h->applyQuickChart(QStringLiteral("COMPOSITE"), QStringLiteral("COMPLETED"), QStringLiteral("O"), 16));
    EXPECT_EQ(again.kind, ChartWriteKind::unchanged);
    EXPECT_EQ(again.record->id, done.record->id);
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("16/O COMPOSITE COMPLETED")});
}

TEST(QuickCharting, WorkChartedAsCompletedRetiresWhatItTreatsButCompletesNoLine)
{
    test::OdontogramWorld w;
    w.chart(QStringLiteral("caries"), 17, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"));
    const TreatmentPlanItem line = w.planLine(QStringLiteral("L2"), 17, QStringLiteral("D2140"), 80);
    auto h = w.holder();
    const ChartWriteOutcome o =
        test::run(h->applyQuickChart(QStringLiteral("AMALGAM"), QStringLiteral("COMPLETED"), QStringLiteral("O"), 17));
    ASSERT_EQ(o.kind, ChartWriteKind::saved);
    ASSERT_EQ(o.retired.size(), 1);
    EXPECT_EQ(o.retired.first().id, QStringLiteral("caries"));
    EXPECT_FALSE(o.completedItemId);
    EXPECT_EQ(w.lineStatus(line.id), QStringLiteral("Planned"));
    EXPECT_FALSE(w.charge(line.id));
    EXPECT_EQ(w.live(), QStringList{QStringLiteral("17/O AMALGAM COMPLETED")});
}

TEST(QuickCharting, TheEditorsAddLeavesAFindingTheToothAlreadyShows)
{
    test::OdontogramWorld w;
    const ClinicalRecord caries = w.chart(QStringLiteral("caries"), 16, QStringLiteral("O"), QStringLiteral("CARIES"),
                                          QStringLiteral("EXISTING"));
    auto h = w.holder();
    const ChartWriteOutcome o =
        test::run(h->addCondition(QStringLiteral("CARIES"), QStringLiteral("existing"), QStringLiteral("O"), 16));
    EXPECT_EQ(o.kind, ChartWriteKind::unchanged);
    EXPECT_EQ(o.record->id, caries.id);
    EXPECT_EQ(w.live().size(), 1);
}
