#include "domain/ai/ai_findings.h"
#include "domain/use_cases/chart/ai_charting.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::chartTime;
using orvik::test::rec;

namespace {

ChartedRecord live(const ClinicalRecord &r)
{
    return {r, std::nullopt};
}

ChartedRecord removed(const ClinicalRecord &r, int minute)
{
    return {r, chartTime(minute)};
}

AiFinding finding(int tooth, const char *condition)
{
    AiFinding f;
    f.tooth = tooth;
    f.condition = QString::fromUtf8(condition);
    return f;
}

} // namespace

TEST(AiCharting, DefaultStatusOfAFinding)
{
    const struct {
        const char *condition;
        const char *status;
    } cases[] = {
        {"CARIES", "PLANNED"},   {"fracture", "PLANNED"}, {"Extract", "PLANNED"},  {"BONE_LOSS", "WATCH"},
        {"periapical", "WATCH"}, {"CROWN", "EXISTING"},   {"MISSING", "EXISTING"}, {"whatever", "EXISTING"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(aiDefaultStatusForCondition(QString::fromUtf8(c.condition)), QString::fromUtf8(c.status))
            << c.condition;
}

TEST(AiCharting, AlreadyChartedMatchesToothConditionAndSurface)
{
    const auto charted = [](const char *condition, const char *surface, const ClinicalRecord &r) {
        return aiFindingAlreadyCharted(QString::fromUtf8(condition), {r},
                                       surface ? std::optional(QString::fromUtf8(surface)) : std::nullopt, 16);
    };
    EXPECT_TRUE(charted("caries", "o", rec("r", 16, "O", "CARIES", "PLANNED")));
    EXPECT_FALSE(charted("caries", "o", rec("r", 16, "M", "CARIES", "PLANNED")));
    EXPECT_TRUE(charted("caries", "o", rec("r", 16, "WHOLE", "CARIES", "PLANNED")));
    EXPECT_TRUE(charted("caries", nullptr, rec("r", 16, "M", "CARIES", "PLANNED")));
    EXPECT_TRUE(charted("PERIAPICAL", "O", rec("r", 16, "M", "periapical", "WATCH")));
    EXPECT_FALSE(charted("caries", "o", rec("r", 26, "O", "CARIES", "PLANNED")));
    EXPECT_FALSE(charted("caries", "o", rec("r", 16, "O", "FRACTURE", "PLANNED")));
}

TEST(AiCharting, WhereAFindingStandsAgainstTheChart)
{
    const QDateTime film = chartTime(100);
    const ClinicalRecord cariesO = rec("c", 16, "O", "CARIES", "PLANNED", 50);
    const struct {
        const char *name;
        QList<ChartedRecord> history;
        AiChartCheck expected;
    } cases[] = {
        {"nothing on the chart", {}, {AiChartStanding::fresh, std::nullopt}},
        {"live on the surface", {live(cariesO)}, {AiChartStanding::charted, std::nullopt}},
        {"a crown after the film",
         {live(rec("k", 16, "WHOLE", "CROWN", "COMPLETED", 120))},
         {AiChartStanding::treatedAfterFilm, chartTime(120)}},
        {"the earliest of two treatments",
         {live(rec("k", 16, "WHOLE", "CROWN", "COMPLETED", 150)), live(rec("f", 16, "O", "COMPOSITE", "EXISTING", 130))},
         {AiChartStanding::treatedAfterFilm, chartTime(130)}},
        {"a crown established after the film though recorded before",
         {live(rec("k", 16, "WHOLE", "CROWN", "COMPLETED", 10, 140))},
         {AiChartStanding::treatedAfterFilm, chartTime(140)}},
        {"a crown before the film",
         {live(rec("k", 16, "WHOLE", "CROWN", "COMPLETED", 90))},
         {AiChartStanding::fresh, std::nullopt}},
        {"a planned crown after the film",
         {live(rec("k", 16, "WHOLE", "CROWN", "PLANNED", 120))},
         {AiChartStanding::fresh, std::nullopt}},
        {"a filling on another surface",
         {live(rec("f", 16, "M", "COMPOSITE", "COMPLETED", 120))},
         {AiChartStanding::fresh, std::nullopt}},
        {"removed after the film", {removed(cariesO, 130)}, {AiChartStanding::removedAfterFilm, chartTime(130)}},
        {"removed at the film's date", {removed(cariesO, 100)}, {AiChartStanding::removedBeforeFilm, chartTime(100)}},
        {"the later of two removals counts",
         {removed(cariesO, 130), removed(cariesO, 90)},
         {AiChartStanding::removedAfterFilm, chartTime(130)}},
        {"a removed record of another surface",
         {removed(rec("m", 16, "M", "CARIES", "PLANNED"), 130)},
         {AiChartStanding::fresh, std::nullopt}},
        {"a removed treatment is no treatment",
         {removed(rec("k", 16, "WHOLE", "CROWN", "COMPLETED", 120), 130)},
         {AiChartStanding::fresh, std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(aiChartCheck(c.history, QStringLiteral("caries"), film, QStringLiteral("o"), 16), c.expected) << c.name;

    // a whole-tooth finding: a root canal after the film treats a periapical lesion on any surface
    EXPECT_EQ(aiChartCheck({live(rec("rct", 16, "WHOLE", "RCT", "COMPLETED", 120))}, QStringLiteral("PERIAPICAL"), film,
                           QStringLiteral("M"), 16),
              (AiChartCheck{AiChartStanding::treatedAfterFilm, chartTime(120)}));
}

TEST(AiCharting, UnchartedFindingsIgnoreSurfaces)
{
    const QMap<int, QList<AiFinding>> byTooth{
        {16, {finding(16, "CARIES"), finding(16, "periapical")}},
        {26, {finding(26, "CARIES")}},
        {36, {finding(36, "BONE_LOSS")}},
    };
    // the live chart, then the whole history with removed records
    const QList<ClinicalRecord> records{rec("a", 16, "M", "caries", "PLANNED"),
                                        rec("b", 36, "WHOLE", "BONE_LOSS", "WATCH")};
    const auto left = aiUncharted(byTooth, records, [](const AiFinding &f) { return f.condition; });
    ASSERT_EQ(left.keys(), (QList<int>{16, 26}));
    EXPECT_EQ(left.value(16), (QList<AiFinding>{finding(16, "periapical")}));
    EXPECT_EQ(left.value(26), (QList<AiFinding>{finding(26, "CARIES")}));
}
