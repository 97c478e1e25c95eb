#include "domain/use_cases/chart/chart_presentation.h"
#include "domain/use_cases/chart/procedure_mapping.h"
#include "domain/use_cases/chart/tooth_chart.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::chartTime;
using orvik::test::rec;
using orvik::test::recordIds;

TEST(ProcedureMapping, ConditionsMapToTheirProcedure)
{
    const struct {
        const char *condition;
        const char *code;
        const char *description;
    } cases[] = {
        {"CARIES", "D2391", "Resin composite restoration"},
        {"COMPOSITE", "D2391", "Resin composite restoration"},
        {"FRACTURE", "D2391", "Resin composite restoration"},
        {"AMALGAM", "D2140", "Amalgam restoration"},
        {"SEALANT", "D1351", "Sealant"},
        {"CROWN", "D2740", "Crown"},
        {"VENEER", "D2962", "Veneer"},
        {"RCT", "D3310", "Root canal therapy"},
        {"IMPLANT", "D6010", "Implant placement"},
        {"BRIDGE", "D6240", "Fixed bridge"},
        {"EXTRACT", "D7140", "Extraction"},
        {"PERIAPICAL", "D9999", "Periapical lesion — treatment to choose"},
        {"BONE_LOSS", "D9999", "Bone loss — treatment to choose"},
        {"MISSING", "D9999", "MISSING"},
        {"caries", "D9999", "caries"}, // exact match only
        {"GUM", "D9999", "GUM"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(procedureForCondition(QString::fromUtf8(c.condition)),
                  (ConditionProcedure{QString::fromUtf8(c.code), QString::fromUtf8(c.description)}))
            << c.condition;
    EXPECT_FALSE(hasProcedureFor(QStringLiteral("MISSING")));
    EXPECT_FALSE(hasProcedureFor(QStringLiteral("BONE_LOSS")));
    EXPECT_TRUE(hasProcedureFor(QStringLiteral("CARIES")));
}

TEST(ChartPresentation, TreatmentConditionOfEachCondition)
{
    const struct {
        const char *condition;
        const char *treatedAs; // "" for none
    } cases[] = {
        {"CARIES", "COMPOSITE"},
        {"FRACTURE", "COMPOSITE"},
        {"COMPOSITE", "COMPOSITE"},
        {"AMALGAM", "AMALGAM"},
        {"SEALANT", "SEALANT"},
        {"CROWN", "CROWN"},
        {"VENEER", "VENEER"},
        {"RCT", "RCT"},
        {"IMPLANT", "IMPLANT"},
        {"BRIDGE", "BRIDGE"},
        {"EXTRACT", ""},
        {"PERIAPICAL", ""},
        {"BONE_LOSS", ""},
        {"MISSING", ""},
        {"GUM", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChartPresentation::treatedAs(QString::fromUtf8(c.condition)).value_or(QString()),
                  QString::fromUtf8(c.treatedAs))
            << c.condition;
    EXPECT_TRUE(ChartPresentation::isDiagnosis(QStringLiteral("BONE_LOSS")));
    EXPECT_FALSE(ChartPresentation::isDiagnosis(QStringLiteral("EXTRACT")));
    EXPECT_TRUE(ChartPresentation::isPending(rec("a", 16, "O", "CARIES", "accepted")));
    EXPECT_FALSE(ChartPresentation::isPending(rec("a", 16, "O", "CARIES", "watch")));
}

TEST(ChartPresentation, WhichTreatmentTakesCareOfWhichFinding)
{
    const auto caries = [](const char *surface) { return rec("f", 16, surface, "CARIES", "PLANNED"); };
    const struct {
        const char *name;
        ClinicalRecord treatment;
        ClinicalRecord finding;
        bool treats;
    } cases[] = {
        {"composite on the same surface", rec("t", 16, "O", "COMPOSITE", "COMPLETED"), caries("O"), true},
        {"composite on another surface", rec("t", 16, "O", "COMPOSITE", "COMPLETED"), caries("M"), false},
        {"amalgam on the same surface", rec("t", 16, "O", "AMALGAM", "COMPLETED"), caries("O"), true},
        {"sealant on the same surface", rec("t", 16, "O", "SEALANT", "COMPLETED"), caries("O"), false},
        {"another tooth", rec("t", 26, "O", "COMPOSITE", "COMPLETED"), caries("O"), false},
        {"a diagnosis treats nothing", rec("t", 16, "WHOLE", "PERIAPICAL", "EXISTING"), caries("O"), false},
        {"crown, any surface", rec("t", 16, "WHOLE", "CROWN", "COMPLETED"), caries("M"), true},
        {"bridge, any surface", rec("t", 16, "WHOLE", "BRIDGE", "COMPLETED"), caries("L"), true},
        {"veneer on a buccal caries", rec("t", 16, "WHOLE", "VENEER", "COMPLETED"), caries("B"), true},
        {"veneer on an occlusal caries", rec("t", 16, "WHOLE", "VENEER", "COMPLETED"), caries("O"), false},
        {"extraction takes everything", rec("t", 16, "WHOLE", "EXTRACT", "PLANNED"),
         rec("f", 16, "WHOLE", "BONE_LOSS", "EXISTING"), true},
        {"implant takes everything", rec("t", 16, "WHOLE", "IMPLANT", "PLANNED"), caries("O"), true},
        {"root canal on a periapical lesion", rec("t", 16, "WHOLE", "RCT", "PLANNED"),
         rec("f", 16, "WHOLE", "PERIAPICAL", "EXISTING"), true},
        {"root canal on caries", rec("t", 16, "WHOLE", "RCT", "PLANNED"), rec("f", 16, "WHOLE", "CARIES", "PLANNED"),
         false},
        {"root canal on bone loss", rec("t", 16, "WHOLE", "RCT", "PLANNED"),
         rec("f", 16, "WHOLE", "BONE_LOSS", "EXISTING"), false},
        {"crown on bone loss", rec("t", 16, "WHOLE", "CROWN", "PLANNED"),
         rec("f", 16, "WHOLE", "BONE_LOSS", "EXISTING"), false},
        {"composite on a finding charted whole", rec("t", 16, "WHOLE", "COMPOSITE", "PLANNED"),
         rec("f", 16, "WHOLE", "FRACTURE", "EXISTING"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChartPresentation::treats(c.treatment, c.finding), c.treats) << c.name;
}

TEST(ChartPresentation, CardsFollowReadingOrderThenConditionRank)
{
    const QList<ClinicalRecord> records{
        rec("11-caries", 11, "B", "CARIES", "PLANNED", 1),   rec("16-caries-o", 16, "O", "CARIES", "PLANNED", 5),
        rec("done", 16, "O", "COMPOSITE", "COMPLETED", 6),   rec("16-caries-m", 16, "M", "CARIES", "in progress", 2),
        rec("16-crown", 16, "WHOLE", "CROWN", "PLANNED", 0), rec("36-rct", 36, "WHOLE", "RCT", "PLANNED", 0),
        rec("99-odd", 99, "O", "CARIES", "PLANNED", 0),      rec("19-odd", 19, "O", "CARIES", "PLANNED", 0),
    };
    const QList<PlanCard> cards = ChartPresentation::cards(records, false);
    ASSERT_EQ(cards.size(), 6);
    const std::vector<std::pair<int, QString>> expectedOrder{
        {16, QStringLiteral("CARIES")}, {16, QStringLiteral("CROWN")},  {11, QStringLiteral("CARIES")},
        {36, QStringLiteral("RCT")},    {19, QStringLiteral("CARIES")}, {99, QStringLiteral("CARIES")},
    };
    for (std::size_t i = 0; i < expectedOrder.size(); ++i) {
        EXPECT_EQ(cards[static_cast<qsizetype>(i)].tooth, expectedOrder[i].first) << i;
        EXPECT_EQ(cards[static_cast<qsizetype>(i)].conditionCode, expectedOrder[i].second) << i;
    }
    EXPECT_EQ(cards[0].surfaces, (QStringList{QStringLiteral("M"), QStringLiteral("O")}));
    EXPECT_EQ(recordIds(cards[0].records), (std::vector<std::string>{"16-caries-m", "16-caries-o"}));
    EXPECT_TRUE(cards[0].inProgress());
    EXPECT_TRUE(cards[1].surfaces.isEmpty()); // a whole-tooth card lists no surface
    EXPECT_FALSE(cards[1].inProgress());

    // primary teeth read in their own order
    const QList<PlanCard> primary =
        ChartPresentation::cards({rec("a", 85, "O", "CARIES", "PLANNED"), rec("b", 55, "O", "CARIES", "PLANNED"),
                                  rec("c", 71, "O", "CARIES", "PLANNED")},
                                 true);
    ASSERT_EQ(primary.size(), 3);
    EXPECT_EQ(primary[0].tooth, 55);
    EXPECT_EQ(primary[1].tooth, 71);
    EXPECT_EQ(primary[2].tooth, 85);
}

TEST(ChartPresentation, ReadingOrderOfBothDentitions)
{
    EXPECT_EQ(ChartPresentation::readingOrder(false),
              (QList<int>{18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28,
                          38, 37, 36, 35, 34, 33, 32, 31, 41, 42, 43, 44, 45, 46, 47, 48}));
    EXPECT_EQ(ChartPresentation::readingOrder(true),
              (QList<int>{55, 54, 53, 52, 51, 61, 62, 63, 64, 65, 75, 74, 73, 72, 71, 81, 82, 83, 84, 85}));
}

TEST(ChartPresentation, PlannedAsDoneCompletesExtractionsBeforeReplacements)
{
    // the implant was recorded first, the extraction later; a crown elsewhere is the latest record
    const QList<ClinicalRecord> records{
        rec("implant", 36, "WHOLE", "IMPLANT", "PLANNED", 1),
        rec("extract", 36, "WHOLE", "EXTRACT", "PLANNED", 2),
        rec("crown", 16, "WHOLE", "CROWN", "COMPLETED", 10),
        rec("rct", 26, "WHOLE", "RCT", "in progress", 5),
    };
    const QList<ClinicalRecord> done = ChartPresentation::plannedAsDone(records);
    ASSERT_EQ(recordIds(done), (std::vector<std::string>{"implant", "extract", "crown", "rct"}));
    const QDateTime last = chartTime(10);
    EXPECT_EQ(done[3].dateRecorded, last.addMSecs(1)); // other work first
    EXPECT_EQ(done[1].dateRecorded, last.addMSecs(2)); // then the extraction
    EXPECT_EQ(done[0].dateRecorded, last.addMSecs(3)); // then the implant
    for (const ClinicalRecord &r : done)
        EXPECT_EQ(r.status, QStringLiteral("COMPLETED")) << r.id.toStdString();
    EXPECT_EQ(done[2].dateRecorded, last); // a record that was not pending stays as it was

    const WholeToothState tooth = ToothChart::wholeTooth(done, 36);
    EXPECT_EQ(test::idOf(tooth.loss), "extract");
    EXPECT_EQ(test::idOf(tooth.replacement), "implant");
    EXPECT_FALSE(tooth.showsGap());
}

TEST(ChartPresentation, PlannedAsDoneResolvesFindings)
{
    ClinicalRecord established = rec("caries", 16, "O", "CARIES", "PLANNED", 3);
    established.establishedAt = chartTime(-100);
    established.notes = QStringLiteral("deep");
    const QList<ClinicalRecord> records{
        established,
        rec("bone", 16, "WHOLE", "BONE_LOSS", "PLANNED", 4),
        rec("crack", 21, "M", "FRACTURE", "PLANNED", 1),
        rec("veneer", 21, "WHOLE", "VENEER", "PLANNED", 2),
        rec("caries-b", 21, "B", "CARIES", "PLANNED", 2),
        rec("watch", 11, "O", "CARIES", "WATCH", 7),
    };
    const QList<ClinicalRecord> done = ChartPresentation::plannedAsDone(records);
    // the bone loss has no treatment; the buccal caries goes under the veneer; the fracture on M does not
    ASSERT_EQ(recordIds(done), (std::vector<std::string>{"caries", "crack", "veneer", "watch"}));
    EXPECT_EQ(done[0].conditionCode, QStringLiteral("COMPOSITE"));
    EXPECT_EQ(done[0].status, QStringLiteral("COMPLETED"));
    EXPECT_EQ(done[0].notes, QStringLiteral("deep"));
    EXPECT_EQ(done[0].surfaceId, QStringLiteral("O"));
    EXPECT_EQ(done[0].establishedAt, std::nullopt);
    EXPECT_EQ(done[1].conditionCode, QStringLiteral("COMPOSITE"));
    EXPECT_EQ(done[3].status, QStringLiteral("WATCH"));
    // dated by their recorded time: crack (1), veneer (2), caries (3)
    EXPECT_EQ(done[1].dateRecorded, chartTime(7).addMSecs(1));
    EXPECT_EQ(done[2].dateRecorded, chartTime(7).addMSecs(2));
    EXPECT_EQ(done[0].dateRecorded, chartTime(7).addMSecs(3));

    const QList<ClinicalRecord> nothingPending{rec("a", 16, "O", "COMPOSITE", "COMPLETED")};
    EXPECT_EQ(recordIds(ChartPresentation::plannedAsDone(nothingPending)), std::vector<std::string>{"a"});
}
