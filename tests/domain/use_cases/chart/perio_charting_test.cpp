#include "domain/use_cases/chart/perio_charting.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::rec;

namespace {

PerioMeasurement probed(QList<int> depths, QList<int> recession = {0, 0, 0, 0, 0, 0})
{
    PerioMeasurement m;
    m.toothNumber = 16;
    m.probingDepths = std::move(depths);
    m.recessionSites = std::move(recession);
    return m;
}

} // namespace

TEST(PerioCharting, PresenceFollowsTheToothChart)
{
    const ClinicalRecord missing = rec("m", 36, "WHOLE", "MISSING", "EXISTING", 10);
    const struct {
        const char *name;
        QList<ClinicalRecord> records;
        PerioToothPresence presence;
    } cases[] = {
        {"missing", {missing}, PerioToothPresence::absent},
        {"missing with a completed implant",
         {missing, rec("i", 36, "WHOLE", "IMPLANT", "COMPLETED", 20)},
         PerioToothPresence::implant},
        {"missing with a planned implant",
         {missing, rec("i", 36, "WHOLE", "IMPLANT", "PLANNED", 20)},
         PerioToothPresence::absent},
        {"an implant without a loss", {rec("i", 36, "WHOLE", "IMPLANT", "EXISTING", 20)}, PerioToothPresence::implant},
        {"extracted", {rec("x", 36, "WHOLE", "EXTRACT", "COMPLETED", 20)}, PerioToothPresence::absent},
        {"to be extracted", {rec("x", 36, "WHOLE", "EXTRACT", "PLANNED", 20)}, PerioToothPresence::natural},
        {"only a surface finding", {rec("c", 36, "O", "CARIES", "EXISTING")}, PerioToothPresence::natural},
    };
    for (const auto &c : cases)
        EXPECT_EQ(perioPresenceOf(c.records, 36), c.presence) << c.name;

    const QList<ClinicalRecord> chart{rec("c", 16, "O", "CARIES", "EXISTING"),
                                      rec("m", 46, "WHOLE", "MISSING", "EXISTING"),
                                      rec("i", 26, "WHOLE", "IMPLANT", "COMPLETED")};
    const QMap<int, PerioToothPresence> expected{{26, PerioToothPresence::implant}, {46, PerioToothPresence::absent}};
    EXPECT_EQ(perioPresenceByTooth(chart), expected);
}

TEST(PerioCharting, FurcationOnMolarsAndUpperFirstPremolars)
{
    for (const int tooth : {14, 24, 16, 17, 18, 26, 27, 28, 36, 37, 38, 46, 47, 48, 54, 55, 64, 65, 74, 75, 84, 85}) {
        EXPECT_TRUE(furcationApplies(tooth, PerioToothPresence::natural)) << tooth;
        EXPECT_FALSE(furcationApplies(tooth, PerioToothPresence::absent)) << tooth;
        EXPECT_FALSE(furcationApplies(tooth, PerioToothPresence::implant)) << tooth;
    }
    for (const int tooth : {11, 13, 15, 25, 34, 44, 45, 53, 73, 0, 99})
        EXPECT_FALSE(furcationApplies(tooth, PerioToothPresence::natural)) << tooth;

    using F = FurcationEntrance;
    EXPECT_EQ(furcationEntrances(16), (QList<F>{F::buccal, F::mesiopalatal, F::distopalatal}));
    EXPECT_EQ(furcationEntrances(65), (QList<F>{F::buccal, F::mesiopalatal, F::distopalatal}));
    EXPECT_EQ(furcationEntrances(46), (QList<F>{F::buccal, F::lingual}));
    EXPECT_EQ(furcationEntrances(84), (QList<F>{F::buccal, F::lingual}));
    EXPECT_EQ(furcationEntrances(24), (QList<F>{F::mesial, F::distal}));
}

TEST(PerioCharting, ToothChangeBetweenTwoExams)
{
    const struct {
        const char *name;
        PerioMeasurement current;
        PerioMeasurement earlier;
        std::optional<PerioToothChange> change;
    } cases[] = {
        {"3 worse and 3 better", probed({6, 2, 3, 3, 3, 3}), probed({3, 5, 3, 3, 3, 3}),
         PerioToothChange{PerioTrend::worse, 3}},
        {"only 3 better", probed({3, 2, 3, 3, 3, 3}), probed({3, 5, 3, 3, 3, 3}), PerioToothChange{PerioTrend::better, 3}},
        {"plus and minus one", probed({4, 2, 3, 3, 3, 3}), probed({3, 3, 3, 3, 3, 3}),
         PerioToothChange{PerioTrend::unchanged, 1}},
        {"all the same", probed({3, 3, 3, 3, 3, 3}), probed({3, 3, 3, 3, 3, 3}),
         PerioToothChange{PerioTrend::unchanged, 0}},
        {"recession counts as attachment loss", probed({3, 3, 3, 3, 3, 3}, {2, 0, 0, 0, 0, 0}),
         probed({3, 3, 3, 3, 3, 3}), PerioToothChange{PerioTrend::worse, 2}},
        {"a site unprobed in one exam is not compared", probed({9, 3, 0, 0, 0, 0}), probed({0, 3, 3, 3, 3, 3}),
         PerioToothChange{PerioTrend::unchanged, 0}},
        {"nothing probed in the earlier exam", probed({4, 4, 4, 4, 4, 4}), probed({0, 0, 0, 0, 0, 0}), std::nullopt},
        {"no sites at all", probed({}, {}), probed({}, {}), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(comparePerioTooth(c.current, c.earlier), c.change) << c.name;
}
