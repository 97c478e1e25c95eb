#include "domain/use_cases/case_acceptance.h"

#include "plan_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::planLine;

namespace {

TreatmentPlan plan(const char *id, const char *status, double estimate = 0)
{
    TreatmentPlan p;
    p.id = QString::fromUtf8(id);
    p.status = QString::fromUtf8(status);
    p.totalEstimate = estimate;
    return p;
}

// One plan used by the value tests: every standing a line can have.
const QList<TreatmentPlanItem> kMixedPlan{
    planLine("done-declined", "Completed", "Declined", 100), // done work counts as accepted and completed
    planLine("done", "Completed", "Accepted", 200),          planLine("under-way", "In-Progress", "Undecided", 40),
    planLine("accepted", "Planned", "Accepted", 8),          planLine("undecided", "Planned", "Maybe", 16),
    planLine("declined", "Planned", "Declined", 1000),
};

} // namespace

TEST(CaseAcceptance, FeesFollowTheResolvedDecision)
{
    EXPECT_EQ(summarizeAcceptance(kMixedPlan), (ItemAcceptanceSummary{348, 1000, 16}));
    EXPECT_DOUBLE_EQ(summarizeAcceptance(kMixedPlan).acceptanceRate(), 348.0 / 1364.0);
    EXPECT_EQ(summarizeAcceptance({}), ItemAcceptanceSummary{});
    EXPECT_EQ(summarizeAcceptance({}).acceptanceRate(), 0);
}

TEST(CaseAcceptance, EveryFeeLandsInExactlyOneStanding)
{
    const PlanValueSummary s = summarizePlanValue(kMixedPlan);
    EXPECT_EQ(s, (PlanValueSummary{1364, 24, 40, 300, 1000, 6, 2, 1}));
    EXPECT_DOUBLE_EQ(s.progress(), 2.0 / 5.0);

    EXPECT_EQ(summarizePlanValue({}), PlanValueSummary{});
    EXPECT_EQ(summarizePlanValue({}).progress(), 0);
    const PlanValueSummary allDeclined =
        summarizePlanValue({planLine("a", "Planned", "Declined", 5), planLine("b", "Planned", "Declined", 7)});
    EXPECT_EQ(allDeclined.declinedCount, 2);
    EXPECT_EQ(allDeclined.progress(), 0);
}

TEST(CaseAcceptance, PlanStatusFollowsItsLines)
{
    const auto undecided = planLine("u", "Planned", "Undecided", 10);
    const auto accepted = planLine("a", "Planned", "Accepted", 10);
    const auto declined = planLine("d", "Planned", "Declined", 10);
    const auto started = planLine("s", "In-Progress", "Undecided", 10);
    const auto done = planLine("c", "Completed", "Undecided", 10);
    const auto doneDeclined = planLine("cd", "Completed", "Declined", 10);
    const struct {
        const char *name;
        const char *status;
        QList<TreatmentPlanItem> items;
        const char *expected;
    } cases[] = {
        {"undecided lines keep an accepted plan", "Accepted", {undecided, undecided}, "Accepted"},
        {"undecided lines keep a proposed plan", "Proposed", {undecided}, "Proposed"},
        {"a stored text of its own stays", "On hold", {accepted}, "On hold"},
        {"work under way starts the plan", "Proposed", {started, undecided}, "In-Progress"},
        {"a done line among open ones", "Accepted", {done, accepted}, "In-Progress"},
        {"every line back at planned, none accepted", "In-Progress", {undecided, declined}, "Proposed"},
        {"every line back at planned, one accepted", "In-Progress", {undecided, accepted}, "Accepted"},
        {"completed claim without done lines", "Completed", {accepted}, "Accepted"},
        {"done lines with the rest declined", "Accepted", {done, declined}, "Completed"},
        {"done and declined line counts as done", "Proposed", {doneDeclined}, "Completed"},
        {"no lines keep a proposed plan", "Proposed", {}, "Proposed"},
        {"no lines: a progress claim falls back", "In-Progress", {}, "Proposed"},
        {"only declined lines: a completed claim falls back", "Completed", {declined}, "Proposed"},
        {"only declined lines keep an accepted plan", "Accepted", {declined}, "Accepted"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(planStatusFor(QString::fromUtf8(c.status), c.items), QString::fromUtf8(c.expected)) << c.name;
}

TEST(CaseAcceptance, OpenValuesLeaveOutDoneAndDeclinedWork)
{
    EXPECT_EQ(openValue(kMixedPlan), 64); // under way, accepted, undecided
    EXPECT_EQ(acceptedOpenValue(kMixedPlan), 48); // under way and accepted
    EXPECT_EQ(openValue({}), 0);
}

TEST(CaseAcceptance, CaseRollupOfAPatientsPlans)
{
    const QList<TreatmentPlan> plans{
        plan("proposed-summary", "Proposed", 999),    plan("accepted-summary", "In-Progress", 999),
        plan("proposed-total", "Proposed", 999),      plan("proposed-estimate", "Proposed", 70),
        plan("committed-estimate", "Completed", 300), plan("other-status", "Archived", 5000),
    };
    const QHash<QString, double> totals{{QStringLiteral("proposed-total"), 50}, {QStringLiteral("other-status"), 5000}};
    const QHash<QString, ItemAcceptanceSummary> acceptance{
        {QStringLiteral("proposed-summary"), {10, 20, 1}},
        {QStringLiteral("accepted-summary"), {100, 200, 2}},
        {QStringLiteral("other-status"), {7000, 7000, 7000}},
    };
    const CaseValueRollup r = rollupCaseValue(plans, totals, acceptance);
    // proposed: undecided 1 of the proposed summary, the total 50, the estimate 70
    // accepted: 10 + 100 + undecided 2 of the committed summary + the estimate 300
    // declined: 20 + 200, whatever the plan's status
    EXPECT_EQ(r, (CaseValueRollup{121, 412, 220}));
    EXPECT_DOUBLE_EQ(r.acceptanceRate(), 412.0 / 753.0);
    EXPECT_EQ(rollupCaseValue({}, {}, {}).acceptanceRate(), 0);
}
