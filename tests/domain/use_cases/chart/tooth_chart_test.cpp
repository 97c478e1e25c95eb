#include "domain/use_cases/chart/tooth_chart.h"

#include "../local_zone.h"
#include "chart_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::chartTime;
using orvik::test::idOf;
using orvik::test::rec;
using orvik::test::recordIds;

namespace {

std::string established(const ResolvedChart &chart, const char *key)
{
    const ResolvedSurface *s = chart.find(QString::fromUtf8(key));
    return s ? idOf(s->established) : "no entry";
}

std::string planned(const ResolvedChart &chart, const char *key)
{
    const ResolvedSurface *s = chart.find(QString::fromUtf8(key));
    return s ? idOf(s->planned) : "no entry";
}

std::vector<std::string> layerIds(const WholeToothState &state)
{
    std::vector<std::string> out;
    for (const WholeToothLayer &l : state.layers)
        out.push_back(l.record.id.toStdString());
    return out;
}

} // namespace

TEST(ToothChart, CurrentRecordOfASurface)
{
    const struct {
        const char *name;
        QList<ClinicalRecord> records;
        const char *current;
    } cases[] = {
        {"same instant: the greater id",
         {rec("b", 16, "O", "COMPOSITE", "COMPLETED", 5), rec("a", 16, "O", "AMALGAM", "COMPLETED", 5)},
         "b"},
        {"same instant: completed beats in progress whatever the ids",
         {rec("z", 16, "O", "COMPOSITE", "IN_PROGRESS", 5), rec("a", 16, "O", "COMPOSITE", "COMPLETED", 5)},
         "a"},
        {"the later one", {rec("z", 16, "O", "COMPOSITE", "COMPLETED", 1), rec("a", 16, "O", "CARIES", "EXISTING", 2)}, "a"},
        {"the established date counts, not the recorded one",
         {rec("old", 16, "O", "COMPOSITE", "COMPLETED", 9, 0), rec("new", 16, "O", "CARIES", "EXISTING", 5)},
         "new"},
        {"watch and referred records are ignored",
         {rec("a", 16, "O", "CARIES", "EXISTING", 1), rec("w", 16, "O", "CARIES", "WATCH", 9),
          rec("r", 16, "O", "CARIES", "referred", 9)},
         "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(established(ToothChart::resolve(c.records), "16/O"), c.current) << c.name;
}

TEST(ToothChart, ResolveKeepsEstablishedSurfacesFirst)
{
    const QList<ClinicalRecord> records{
        rec("p1", 11, "B", "CARIES", "PLANNED", 1),
        rec("e1", 16, "O", "COMPOSITE", "COMPLETED", 1),
        rec("p2", 16, "O", "CROWN", "proposed", 3),
        rec("p3", 16, "O", "CROWN", "PLANNED", 2), // older plan on the same surface loses
        rec("w", 21, "M", "CARIES", "WATCH", 1), // only watched: no entry
        rec("e2", 26, "WHOLE", "RCT", "done", 1),
        rec("p4", 36, "WHOLE", "IMPLANT", "PLANNED", 4),
        rec("p5", 36, "WHOLE", "IMPLANT", "PLANNED", 4), // equal: the first stays
    };
    const ResolvedChart chart = ToothChart::resolve(records);
    EXPECT_EQ(chart.keys(),
              (QStringList{QStringLiteral("16/O"), QStringLiteral("26/WHOLE"), QStringLiteral("11/B"),
                           QStringLiteral("36/WHOLE")}));
    EXPECT_EQ(established(chart, "16/O"), "e1");
    EXPECT_EQ(planned(chart, "16/O"), "p2");
    EXPECT_EQ(planned(chart, "26/WHOLE"), "none");
    EXPECT_EQ(established(chart, "11/B"), "none");
    EXPECT_EQ(planned(chart, "11/B"), "p1");
    EXPECT_EQ(planned(chart, "36/WHOLE"), "p5"); // same instant, greater id is newer
    EXPECT_EQ(chart.find(QStringLiteral("21/M")), nullptr);
}

TEST(ToothChart, LostToothAndItsReplacement)
{
    const ClinicalRecord missing = rec("missing", 36, "WHOLE", "MISSING", "EXISTING", 10);
    const ClinicalRecord oldCrown = rec("crown", 36, "WHOLE", "CROWN", "COMPLETED", 5);
    const struct {
        const char *name;
        QList<ClinicalRecord> records;
        std::vector<std::string> layers;
        const char *replacement;
        bool gap;
    } cases[] = {
        {"a crown from before the loss is not drawn", {missing, oldCrown}, {}, "none", true},
        {"a planned implant older than the loss",
         {missing, oldCrown, rec("plan", 36, "WHOLE", "IMPLANT", "PLANNED", 1)},
         {"plan"},
         "plan",
         true},
        {"a planned implant newer than the loss",
         {missing, oldCrown, rec("plan", 36, "WHOLE", "IMPLANT", "PLANNED", 20)},
         {"plan"},
         "plan",
         true},
        {"a completed implant after the loss",
         {missing, oldCrown, rec("fixture", 36, "WHOLE", "IMPLANT", "COMPLETED", 20)},
         {"fixture"},
         "fixture",
         false},
        {"a completed implant before the loss is not drawn",
         {missing, rec("fixture", 36, "WHOLE", "IMPLANT", "COMPLETED", 1)},
         {},
         "none",
         true},
        {"a done replacement wins over a planned one",
         {missing, rec("bridge", 36, "WHOLE", "BRIDGE", "PLANNED", 11),
          rec("fixture", 36, "WHOLE", "IMPLANT", "COMPLETED", 30)},
         {"bridge", "fixture"},
         "fixture",
         false},
        {"a missing tooth that is only planned is a layer, not a loss",
         {rec("m", 36, "WHOLE", "MISSING", "PLANNED", 1)},
         {"m"},
         "none",
         false},
    };
    for (const auto &c : cases) {
        const WholeToothState state = ToothChart::wholeTooth(c.records, 36);
        EXPECT_EQ(layerIds(state), c.layers) << c.name;
        EXPECT_EQ(idOf(state.replacement), c.replacement) << c.name;
        EXPECT_EQ(state.showsGap(), c.gap) << c.name;
    }
}

TEST(ToothChart, ExtractionsAndLayerOrder)
{
    const QList<ClinicalRecord> planned{
        rec("bone", 46, "WHOLE", "BONE_LOSS", "EXISTING", 1), rec("extract-old", 46, "WHOLE", "EXTRACT", "PLANNED", 2),
        rec("extract", 46, "WHOLE", "EXTRACT", "PLANNED", 6), rec("rct", 46, "WHOLE", "RCT", "COMPLETED", 3),
        rec("crown", 46, "WHOLE", "CROWN", "COMPLETED", 4),   rec("crown-plan", 46, "WHOLE", "CROWN", "PLANNED", 0),
        rec("caries", 46, "O", "CARIES", "PLANNED", 0), // a surface finding is no layer
        rec("gum", 46, "WHOLE", "GUM", "EXISTING", 0), // unknown, charted whole: other
        rec("elsewhere", 47, "WHOLE", "RCT", "COMPLETED", 0),
    };
    const WholeToothState state = ToothChart::wholeTooth(planned, 46);
    EXPECT_EQ(state.loss, std::nullopt);
    EXPECT_EQ(layerIds(state), (std::vector<std::string>{"rct", "crown-plan", "crown", "extract", "bone", "gum"}));
    EXPECT_EQ(state.layers[3].kind, WholeToothLayerKind::extraction);
    EXPECT_FALSE(state.showsGap());

    // once completed, the extraction is the loss and never a layer; older work goes
    QList<ClinicalRecord> extracted = planned;
    extracted.append(rec("pulled", 46, "WHOLE", "EXTRACT", "COMPLETED", 8));
    const WholeToothState gone = ToothChart::wholeTooth(extracted, 46);
    EXPECT_EQ(idOf(gone.loss), "pulled");
    EXPECT_TRUE(layerIds(gone).empty());
    EXPECT_TRUE(gone.showsGap());
}

TEST(ToothChart, WholeToothRecords)
{
    EXPECT_TRUE(ToothChart::isWholeToothRecord(rec("a", 16, "O", "CROWN", "PLANNED")));
    EXPECT_TRUE(ToothChart::isWholeToothRecord(rec("a", 16, "WHOLE", "CARIES", "PLANNED")));
    EXPECT_FALSE(ToothChart::isWholeToothRecord(rec("a", 16, "O", "CARIES", "PLANNED")));
    EXPECT_FALSE(ToothChart::isWholeToothRecord(rec("a", 16, "O", "crown", "PLANNED")));
    EXPECT_TRUE(ToothChart::isReplacement(QStringLiteral("BRIDGE")));
    EXPECT_FALSE(ToothChart::isReplacement(QStringLiteral("CROWN")));
}

TEST(ToothChart, ChartOfAnEarlierMoment)
{
    // recorded at minute 10 but established at minute 1: the as-of views read the recorded time
    const ClinicalRecord late = rec("late", 16, "O", "COMPOSITE", "COMPLETED", 10, 1);
    const QList<ClinicalRecord> records{rec("a", 16, "O", "CARIES", "EXISTING", 5), late};
    EXPECT_EQ(recordIds(ToothChart::recordsAsOf(records, chartTime(5))), std::vector<std::string>{"a"});
    EXPECT_EQ(recordIds(ToothChart::recordsAsOf(records, chartTime(10))), (std::vector<std::string>{"a", "late"}));

    const QList<ChartedRecord> history{
        {rec("removed-at-5", 11, "O", "CARIES", "EXISTING", 0), chartTime(5)},
        {rec("removed-later", 12, "O", "CARIES", "EXISTING", 0), chartTime(6)},
        {rec("live", 13, "O", "CARIES", "EXISTING", 0), std::nullopt},
        {late, std::nullopt},
    };
    EXPECT_EQ(recordIds(ToothChart::historyAsOf(history, chartTime(5))),
              (std::vector<std::string>{"removed-later", "live"}));
    EXPECT_EQ(recordIds(ToothChart::historyAsOf(history, chartTime(4))),
              (std::vector<std::string>{"removed-at-5", "removed-later", "live"}));
}

TEST(ToothChart, DaysTheChartChangedAreLocalDays)
{
    const auto at = [](int d, int h, int m) { return QDateTime(QDate(2025, 4, d), QTime(h, m), Qt::UTC); };
    const auto recordedAt = [](const char *id, const QDateTime &t) {
        ClinicalRecord r = rec(id, 16, "O", "CARIES", "EXISTING");
        r.dateRecorded = t;
        return r;
    };
    // 21:00 UTC on the 1st is already the 2nd in Tehran (+03:30)
    const QList<ClinicalRecord> records{recordedAt("a", at(1, 10, 0)), recordedAt("b", at(1, 21, 0)),
                                        recordedAt("c", at(3, 8, 0)), recordedAt("d", at(1, 11, 0))};
    const QList<ChartedRecord> history{{records[0], at(5, 9, 0)}, {records[2], std::nullopt}};
    {
        test::LocalZone zone("Asia/Tehran");
        EXPECT_EQ(ToothChart::chartedDays(records),
                  (QList<QDate>{QDate(2025, 4, 3), QDate(2025, 4, 2), QDate(2025, 4, 1)}));
        EXPECT_EQ(ToothChart::historyDays(history),
                  (QList<QDate>{QDate(2025, 4, 5), QDate(2025, 4, 3), QDate(2025, 4, 1)}));
    }
    {
        test::LocalZone zone("UTC");
        EXPECT_EQ(ToothChart::chartedDays(records), (QList<QDate>{QDate(2025, 4, 3), QDate(2025, 4, 1)}));
    }
}
