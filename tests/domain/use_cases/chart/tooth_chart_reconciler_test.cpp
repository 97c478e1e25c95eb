#include "domain/use_cases/chart/tooth_chart_reconciler.h"

#include "chart_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::chartTime;
using orvik::test::item;
using orvik::test::rec;
using orvik::test::recordIds;

namespace {

using R = ToothChartReconciler;

std::string itemId(const std::optional<TreatmentPlanItem> &i)
{
    return i ? i->id.toStdString() : "none";
}

} // namespace

TEST(ToothChartReconciler, ChargeIdAndChargedSecond)
{
    EXPECT_EQ(R::chargeIdFor(QStringLiteral("abc")), QStringLiteral("tp-abc"));

    ClinicalRecord record = rec("r", 16, "O", "COMPOSITE", "COMPLETED");
    record.dateRecorded = chartTime(60, 0, 100);
    LedgerEntry charge;
    charge.date = chartTime(60, 0, 900);
    EXPECT_TRUE(R::chargedAtCompletion(charge, record));
    charge.date = chartTime(60, 1, 100);
    EXPECT_FALSE(R::chargedAtCompletion(charge, record));
    charge.date = chartTime(60, -1, 900);
    EXPECT_FALSE(R::chargedAtCompletion(charge, record));
    EXPECT_FALSE(R::chargedAtCompletion(std::nullopt, record));
}

TEST(ToothChartReconciler, PlanLineANewTreatmentCompletes)
{
    const ClinicalRecord caries = rec("r", 16, "O", "CARIES", "COMPLETED"); // plans as D2391
    const struct {
        const char *name;
        QList<TreatmentPlanItem> items;
        const char *match;
    } cases[] = {
        {"the first planned line", {item("a", 16, "D2391"), item("b", 16, "D2391")}, "a"},
        {"a line under way comes first",
         {item("a", 16, "D2391"), item("b", 16, "D2391", "In-Progress"), item("c", 16, "D2391", "In-Progress")},
         "b"},
        {"other teeth, codes and statuses never match",
         {item("a", 26, "D2391"), item("b", 16, "D2392"), item("c", 16, "D2391", "Completed"),
          item("d", 16, "D2391", "planned"), item("e", std::nullopt, "D2391")},
         "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemId(R::matchingPlannedItem(caries, c.items)), c.match) << c.name;
}

TEST(ToothChartReconciler, CompletedLineClosedByACorrection)
{
    const ClinicalRecord crown = rec("r", 16, "WHOLE", "CROWN", "COMPLETED"); // D2740
    const QList<TreatmentPlanItem> items{item("planned", 16, "D2740"), item("done-a", 16, "D2740", "Completed"),
                                         item("done-b", 16, "D2740", "Completed"),
                                         item("other", 17, "D2740", "Completed")};
    EXPECT_EQ(itemId(R::completedItemClosedBy(crown, items, [](const TreatmentPlanItem &) { return true; })), "done-a");
    EXPECT_EQ(itemId(R::completedItemClosedBy(
                  crown, items, [](const TreatmentPlanItem &i) { return i.id == QLatin1String("done-b"); })),
              "done-b");
    EXPECT_EQ(itemId(R::completedItemClosedBy(crown, items, [](const TreatmentPlanItem &) { return false; })), "none");
}

TEST(ToothChartReconciler, WhatAPlanLineAddresses)
{
    const struct {
        const char *name;
        std::optional<int> tooth;
        const char *code;
        const char *condition;
        bool addresses;
    } cases[] = {
        {"whole-mouth deep scaling, bone loss", std::nullopt, "D4341", "BONE_LOSS", true},
        {"whole-mouth deep scaling, caries", std::nullopt, "D4341", "CARIES", false},
        {"whole-mouth deep scaling, periapical", std::nullopt, "D4341", "PERIAPICAL", false},
        {"whole-mouth implant line, bone loss", std::nullopt, "D6010", "BONE_LOSS", false},
        {"another tooth", 17, "D2391", "CARIES", false},
        {"its own procedure", 16, "D2391", "CARIES", true},
        {"its own procedure, a tooth to extract", 16, "D7140", "EXTRACT", true},
        {"an extraction addresses everything", 16, "D7210", "CARIES", true},
        {"extraction range low end", 16, "D7111", "BONE_LOSS", true},
        {"extraction range high end", 16, "D7251", "PERIAPICAL", true},
        {"past the extraction range", 16, "D7252", "EXTRACT", false},
        {"a crown does not extract", 16, "D2740", "EXTRACT", false},
        {"implant on periapical", 16, "D6010", "PERIAPICAL", true},
        {"apicoectomy on periapical", 16, "D3410", "PERIAPICAL", true},
        {"root canal below the range on periapical", 16, "D3299", "PERIAPICAL", false},
        {"restoration on periapical", 16, "D2391", "PERIAPICAL", false},
        {"the no-procedure code on periapical", 16, "D9999", "PERIAPICAL", true},
        {"perio on bone loss", 16, "D4249", "BONE_LOSS", true},
        {"implant on bone loss", 16, "D6199", "BONE_LOSS", true},
        {"implant past range on bone loss", 16, "D6200", "BONE_LOSS", false},
        {"crown on caries", 16, "D2740", "CARIES", true},
        {"bridge on fracture", 16, "D6240", "FRACTURE", true},
        {"root canal on caries", 16, "D3310", "CARIES", false},
        {"a short code", 16, "D12", "CARIES", false},
        {"a code not starting with D", 16, "X2391", "CARIES", false},
        {"a code with a sign", 16, "D+239", "CARIES", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(R::addresses(item("i", c.tooth, c.code), rec("f", 16, "O", c.condition, "EXISTING")), c.addresses)
            << c.name;
}

TEST(ToothChartReconciler, UntreatedProblems)
{
    const struct {
        const char *condition;
        const char *status;
        bool untreated;
    } cases[] = {
        {"CARIES", "PLANNED", true},       {"FRACTURE", "EXISTING", true}, {"EXTRACT", "in-progress", true},
        {"BONE_LOSS", "COMPLETED", false}, {"PERIAPICAL", "watch", false}, {"CARIES", "REFERRED", false},
        {"CROWN", "PLANNED", false},       {"MISSING", "EXISTING", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(R::isUntreatedProblem(rec("r", 16, "O", c.condition, c.status)), c.untreated)
            << c.condition << "/" << c.status;
}

TEST(ToothChartReconciler, UnaddressedFindingsOnePerToothAndProcedure)
{
    const QList<ClinicalRecord> records{
        rec("peri-46", 46, "WHOLE", "PERIAPICAL", "EXISTING", 1),
        rec("bone-46", 46, "WHOLE", "BONE_LOSS", "EXISTING", 2), // same key 46/D9999: dropped
        rec("caries-16-o", 16, "O", "CARIES", "PLANNED", 1),
        rec("caries-16-m", 16, "M", "CARIES", "PLANNED", 1), // same key 16/D2391
        rec("caries-11", 11, "B", "CARIES", "PLANNED", 1), // addressed by a crown line
        rec("watched", 21, "O", "CARIES", "WATCH", 1),
        rec("fracture-24", 24, "M", "FRACTURE", "EXISTING", 1),
    };
    const QList<TreatmentPlanItem> items{item("crown-11", 11, "D2740", "Completed")};
    EXPECT_EQ(recordIds(R::unaddressedFindings(records, items)),
              (std::vector<std::string>{"caries-16-o", "fracture-24", "peri-46"}));

    // a whole-mouth deep scaling takes every bone loss off, and nothing else
    const QList<ClinicalRecord> bone{rec("bone-16", 16, "WHOLE", "BONE_LOSS", "EXISTING"),
                                     rec("bone-36", 36, "WHOLE", "BONE_LOSS", "EXISTING"),
                                     rec("caries-36", 36, "O", "CARIES", "EXISTING")};
    EXPECT_EQ(recordIds(R::unaddressedFindings(bone, {item("srp", std::nullopt, "D4341")})),
              std::vector<std::string>{"caries-36"});
}

TEST(ToothChartReconciler, ProblemsOnALostTooth)
{
    const ClinicalRecord missing = rec("missing", 36, "WHOLE", "MISSING", "EXISTING", 10);
    const struct {
        const char *name;
        QList<ClinicalRecord> records;
        std::vector<std::string> unaddressed;
    } cases[] = {
        {"no replacement: nothing counts", {missing, rec("caries", 36, "O", "CARIES", "EXISTING", 20)}, {}},
        {"a problem on the replacement counts",
         {missing, rec("fixture", 36, "WHOLE", "IMPLANT", "COMPLETED", 15),
          rec("bone", 36, "WHOLE", "BONE_LOSS", "EXISTING", 20)},
         {"bone"}},
        {"a problem from before the loss does not",
         {missing, rec("fixture", 36, "WHOLE", "IMPLANT", "COMPLETED", 15),
          rec("bone", 36, "WHOLE", "BONE_LOSS", "EXISTING", 5)},
         {}},
        {"a tooth to extract never counts once lost",
         {missing, rec("fixture", 36, "WHOLE", "IMPLANT", "COMPLETED", 15),
          rec("extract", 36, "WHOLE", "EXTRACT", "PLANNED", 20)},
         {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recordIds(R::unaddressedFindings(c.records, {})), c.unaddressed) << c.name;
}

TEST(ToothChartReconciler, FindingsNotOnTheOpenPlan)
{
    const QHash<QString, QDateTime> created{{QStringLiteral("P"), chartTime(10)}};
    const ClinicalRecord caries = rec("caries", 16, "O", "CARIES", "PLANNED", 30);
    const ClinicalRecord cariesM = rec("caries-m", 16, "M", "CARIES", "PLANNED", 31);
    const struct {
        const char *name;
        QList<ClinicalRecord> findings;
        QList<TreatmentPlanItem> items;
        QList<ClinicalRecord> chart;
        std::vector<std::string> left;
    } cases[] = {
        {"an open line covers one finding", {caries, cariesM}, {item("a", 16, "D2391")}, {}, {"caries-m"}},
        {"two open lines cover two", {caries, cariesM}, {item("a", 16, "D2391"), item("b", 16, "D2391")}, {}, {}},
        {"lines without a tooth cover nothing", {caries}, {item("a", std::nullopt, "D2391")}, {}, {"caries"}},
        {"a completed line charted since the plan was made no longer covers",
         {caries},
         {item("done", 16, "D2391", "Completed")},
         {rec("composite", 16, "O", "COMPOSITE", "COMPLETED", 20)},
         {"caries"}},
        {"a completed line whose charted completion predates the plan still covers",
         {caries},
         {item("done", 16, "D2391", "Completed")},
         {rec("composite", 16, "O", "COMPOSITE", "COMPLETED", 5)},
         {}},
        {"a completed line of a plan of unknown date is matched by any completion",
         {caries},
         {item("done", 16, "D2391", "Completed", "Q")},
         {rec("composite", 16, "O", "COMPOSITE", "COMPLETED", 5)},
         {"caries"}},
        {"one charted completion is used up by one completed line",
         {caries},
         {item("done-1", 16, "D2391", "Completed"), item("done-2", 16, "D2391", "Completed")},
         {rec("composite", 16, "O", "COMPOSITE", "COMPLETED", 20)},
         {}},
        {"open work of another procedure that treats the problem", {caries}, {item("crown", 16, "D2740")}, {}, {}},
        {"completed work of another procedure does not", {caries}, {item("crown", 16, "D2740", "Completed")}, {}, {"caries"}},
        {"a treatment finding needs its own line",
         {rec("crown-plan", 16, "WHOLE", "CROWN", "PLANNED")},
         {item("x", 16, "D7140")},
         {},
         {"crown-plan"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recordIds(R::findingsNotOnOpenPlan(c.findings, c.items, c.chart, created)), c.left) << c.name;
}
