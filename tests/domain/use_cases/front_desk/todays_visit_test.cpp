#include "domain/use_cases/case_acceptance.h"
#include "domain/use_cases/front_desk/patient_quick_actions.h"
#include "domain/use_cases/front_desk/patient_visits.h"
#include "domain/use_cases/front_desk/todays_visit.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvik;
using orvik::test::local;
using orvik::test::wall;

namespace {

class TodaysVisitRules : public ::testing::Test {
protected:
    test::LocalZone zone{"Asia/Tehran"};
    const QDateTime now = local(2025, 6, 10, 9, 30);
};

TreatmentPlanItem line(const char *id, int visit, const char *status = "Planned", const char *acceptance = "Accepted",
                       double fee = 100, int sequence = 0)
{
    TreatmentPlanItem item;
    item.id = QString::fromUtf8(id);
    item.visitNumber = visit;
    item.status = QString::fromUtf8(status);
    item.acceptance = QString::fromUtf8(acceptance);
    item.fee = fee;
    item.sequenceOrder = sequence;
    return item;
}

TreatmentPlan plan(const char *id, const char *status, QDateTime date)
{
    TreatmentPlan p;
    p.id = QString::fromUtf8(id);
    p.status = QString::fromUtf8(status);
    p.planDate = date;
    return p;
}

Appointment visit(const char *id, QDateTime start, const char *visitStatus, const char *planId = nullptr,
                  std::optional<int> visitNumber = std::nullopt, const char *status = "Scheduled")
{
    Appointment a;
    a.id = QString::fromUtf8(id);
    a.startTime = start;
    a.endTime = start.addSecs(1800);
    a.visitStatus = QString::fromUtf8(visitStatus);
    a.status = QString::fromUtf8(status);
    if (planId)
        a.planId = QString::fromUtf8(planId);
    a.visitNumber = visitNumber;
    return a;
}

std::vector<std::string> ids(const QList<TreatmentPlanItem> &items)
{
    std::vector<std::string> out;
    for (const TreatmentPlanItem &i : items)
        out.push_back(i.id.toStdString());
    return out;
}

} // namespace

TEST(CaseAcceptance, WorkUnderWayIsAccepted)
{
    const struct {
        const char *status;
        const char *acceptance;
        const char *resolved;
    } cases[] = {
        {"Completed", "Declined", "Accepted"}, {"In-Progress", "Undecided", "Accepted"},
        {"Planned", "Accepted", "Accepted"},   {"Planned", "Declined", "Declined"},
        {"Planned", "declined", "Undecided"},  {"Planned", "", "Undecided"},
        {"completed", "Declined", "Declined"}, // statuses compare exactly
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveItemAcceptance(line("x", 1, c.status, c.acceptance)), QString::fromUtf8(c.resolved))
            << c.status << "/" << c.acceptance;
}

TEST_F(TodaysVisitRules, TheVisitAPatientIsHereFor)
{
    // P1 (accepted, May): visit 1 open, visit 2 open (two lines out of order), visit 4 done.
    const PlanLinesById lines{
        {QStringLiteral("P1"),
         {line("v1a", 1), line("v2b", 2, "Planned", "Accepted", 100, 2), line("v2a", 2, "Planned", "Undecided", 0, 1),
          line("v2x", 2, "Planned", "Declined", 50, 0), line("v4", 4, "Completed")}},
        {QStringLiteral("P2"), {line("p2v3", 3, "In-Progress"), line("p2v5", 5)}},
        {QStringLiteral("P3"), {line("p3v2", 2)}},
        {QStringLiteral("P4"), {line("p4v1", 1, "Completed"), line("p4v2", 2, "Planned", "Declined")}},
        {QStringLiteral("P5"), {line("p5v1", 1)}},
    };
    const TreatmentPlan p1 = plan("P1", "Accepted", local(2025, 5, 1));
    const TreatmentPlan p2 = plan("P2", "In-Progress", local(2025, 1, 1));
    const TreatmentPlan p3 = plan("P3", "Accepted", local(2025, 6, 1));
    const TreatmentPlan p4 = plan("P4", "In-Progress", local(2025, 6, 5));
    const TreatmentPlan p5 = plan("P5", "Draft", local(2025, 6, 9));
    const QDateTime ten = local(2025, 6, 10, 10, 0);

    const struct {
        const char *name;
        QList<Appointment> appointments;
        QList<TreatmentPlan> plans;
        int visitNumber; // 0: no visit
        std::vector<std::string> items;
        int visitCount;
        const char *appointmentAt;
    } cases[] = {
        {"today's visit-2 booking wins over open visit-1 lines",
         {visit("a", ten, "scheduled", "P1", 2)},
         {p1},
         2,
         {"v2a", "v2b"},
         4,
         "2025-06-10 10:00:00"},
        {"the earliest linked booking of today",
         {visit("late", local(2025, 6, 10, 11, 0), "arrived", "P1", 1), visit("a", ten, "scheduled", "P1", 2)},
         {p1},
         2,
         {"v2a", "v2b"},
         4,
         "2025-06-10 10:00:00"},
        {"cancelled: the in-progress plan first", {visit("a", ten, "cancelled", "P1", 2)}, {p1, p2}, 3, {"p2v3"}, 5, nullptr},
        {"no-show: the later of two accepted plans", {visit("a", ten, "No-Show", "P1", 2)}, {p1, p3}, 2, {"p3v2"}, 2, nullptr},
        {"a booking on another day is not today's",
         {visit("a", ten.addDays(1), "scheduled", "P1", 2)},
         {p1},
         1,
         {"v1a"},
         4,
         nullptr},
        {"a booking without a visit number is not linked", {visit("a", ten, "scheduled", "P1")}, {p1}, 1, {"v1a"}, 4, nullptr},
        {"a booking of a plan not given falls back", {visit("a", ten, "scheduled", "P9", 1)}, {p1}, 1, {"v1a"}, 4, nullptr},
        {"a linked visit with nothing left falls back", {visit("a", ten, "scheduled", "P1", 4)}, {p1}, 1, {"v1a"}, 4, nullptr},
        {"a plan with only done or declined lines gives nothing", {}, {p4}, 0, {}, 0, nullptr},
        {"the next plan when the most active has nothing left", {}, {p4, p1}, 1, {"v1a"}, 4, nullptr},
        {"an unknown plan status ranks last", {}, {p5, p3}, 2, {"p3v2"}, 2, nullptr},
        {"no plans", {visit("a", ten, "scheduled", "P1", 2)}, {}, 0, {}, 0, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<TodaysVisit> v = resolveTodaysVisit(c.appointments, lines, c.plans, now);
        if (c.visitNumber == 0) {
            EXPECT_FALSE(v.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.name;
        EXPECT_EQ(v->visitNumber, c.visitNumber) << c.name;
        EXPECT_EQ(ids(v->items), c.items) << c.name;
        EXPECT_EQ(v->visitCount, c.visitCount) << c.name;
        EXPECT_EQ(wall(v->appointmentAt), c.appointmentAt ? c.appointmentAt : "none") << c.name;
    }
}

TEST_F(TodaysVisitRules, SubtotalAndUnpricedLines)
{
    const PlanLinesById lines{{QStringLiteral("P"),
                               {line("a", 1, "Planned", "Accepted", 100, 1), line("b", 1, "Planned", "Accepted", 0, 2),
                                line("c", 1, "Planned", "Accepted", -5, 3), line("d", 2), line("e", 4)}}};
    const auto v = resolveTodaysVisit({}, lines, {plan("P", "Accepted", local(2025, 1, 1))}, now);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->visitCount, 4);
    EXPECT_DOUBLE_EQ(v->subtotal(), 100);
    EXPECT_EQ(v->unpricedCount(), 2);
}

TEST_F(TodaysVisitRules, TreatmentProgress)
{
    const struct {
        const char *name;
        PlanLinesById lines;
        PlanProgress progress;
    } cases[] = {
        {"an open line", {{QStringLiteral("P"), {line("a", 1, "Completed"), line("b", 2)}}}, PlanProgress::open},
        {"in progress though marked declined",
         {{QStringLiteral("P"), {line("a", 1, "In-Progress", "Declined")}}},
         PlanProgress::open},
        {"one completed, the rest declined",
         {{QStringLiteral("P"), {line("a", 1, "Completed", "Declined"), line("b", 1, "Planned", "Declined")}}},
         PlanProgress::allDone},
        {"all declined", {{QStringLiteral("P"), {line("a", 1, "Planned", "Declined")}}}, PlanProgress::nothingDone},
        {"no plans", {}, PlanProgress::nothingDone},
        {"an open line in a second plan",
         {{QStringLiteral("P"), {line("a", 1, "Completed")}},
          {QStringLiteral("Q"), {line("b", 1, "Planned", "Undecided")}}},
         PlanProgress::open},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(planProgress(c.lines), c.progress) << c.name;
        EXPECT_EQ(hasOutstandingTreatment(c.lines), c.progress == PlanProgress::open) << c.name;
    }
}

TEST_F(TodaysVisitRules, LastAndNextVisit)
{
    const QDateTime afternoon = local(2025, 6, 10, 15, 0);
    const QList<Appointment> appointments{
        visit("yesterday", local(2025, 6, 9, 10, 0), "scheduled", nullptr, std::nullopt, "Completed"),
        visit("today", local(2025, 6, 10, 9, 0), "scheduled", nullptr, std::nullopt, "Checked Out"),
        visit("tomorrow done", local(2025, 6, 11, 9, 0), "scheduled", nullptr, std::nullopt, "Completed"),
        visit("later today missed", local(2025, 6, 10, 17, 0), "scheduled", nullptr, std::nullopt, "No-Show"),
        visit("day after", local(2025, 6, 12, 10, 0), "scheduled", nullptr, std::nullopt, "Scheduled"),
        visit("tomorrow", local(2025, 6, 11, 10, 0), "scheduled", nullptr, std::nullopt, "Confirmed"),
        visit("this morning unmarked", local(2025, 6, 10, 8, 0), "scheduled", nullptr, std::nullopt, "Scheduled"),
    };
    const VisitSummary s = PatientVisits::summarize(appointments, afternoon);
    EXPECT_EQ(wall(s.lastVisit), "2025-06-10 09:00:00");
    EXPECT_EQ(wall(s.nextVisit), "2025-06-11 10:00:00");

    const VisitSummary none = PatientVisits::summarize({}, afternoon);
    EXPECT_FALSE(none.lastVisit.has_value());
    EXPECT_FALSE(none.nextVisit.has_value());
}

TEST_F(TodaysVisitRules, NoShowQuickActionTarget)
{
    const QList<Appointment> today{
        visit("checked out", local(2025, 6, 10, 9, 0), "checked_out"),
        visit("yesterday", local(2025, 6, 9, 8, 0), "scheduled"),
        visit("arrived", local(2025, 6, 10, 11, 0), "arrived"),
        visit("afternoon", local(2025, 6, 10, 14, 0), "scheduled"),
    };
    const auto target = PatientQuickActions::noShowTarget(today, now);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->id, QStringLiteral("arrived"));

    const QList<Appointment> cancelled{visit("c1", local(2025, 6, 10, 9, 0), "cancelled"),
                                       visit("c2", local(2025, 6, 10, 12, 0), "canceled")};
    EXPECT_FALSE(PatientQuickActions::noShowTarget(cancelled, now).has_value());
}
