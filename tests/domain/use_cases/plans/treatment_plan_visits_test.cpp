#include "domain/use_cases/treatment_plan_visits.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"
#include "plan_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::lineIds;
using orvik::test::local;
using orvik::test::planLine;

namespace {

TreatmentPlanItem coded(const char *code, const char *description = "", std::optional<int> tooth = std::nullopt)
{
    TreatmentPlanItem item = planLine("x", "Planned", "Undecided", 0);
    item.procedureCode = QString::fromUtf8(code);
    item.description = QString::fromUtf8(description);
    item.toothNumber = tooth;
    return item;
}

Appointment booked(const char *planId, std::optional<int> visit, const char *visitStatus, const QDateTime &start)
{
    Appointment a;
    a.planId = planId ? std::optional(QString::fromUtf8(planId)) : std::nullopt;
    a.visitNumber = visit;
    a.visitStatus = QString::fromUtf8(visitStatus);
    a.startTime = start;
    return a;
}

} // namespace

TEST(TreatmentPlanVisits, LinesGroupByVisitThenSequence)
{
    const QList<TreatmentPlanItem> items{
        planLine("3b", "Planned", "Undecided", 0, 3, 2), planLine("1a", "Planned", "Undecided", 0, 1, 5),
        planLine("3a", "Planned", "Undecided", 0, 3, 1),
        planLine("3c", "Planned", "Undecided", 0, 3, 2), // equal sequence keeps input order
    };
    const QList<VisitGroup> groups = groupItemsByVisit(items);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].visitNumber, 1);
    EXPECT_EQ(lineIds(groups[0].items), (std::vector<std::string>{"1a"}));
    EXPECT_EQ(groups[1].visitNumber, 3);
    EXPECT_EQ(lineIds(groups[1].items), (std::vector<std::string>{"3a", "3b", "3c"}));
    EXPECT_TRUE(groupItemsByVisit({}).isEmpty());
}

TEST(TreatmentPlanVisits, NextVisitNumber)
{
    EXPECT_EQ(nextVisitNumber({}), 1);
    EXPECT_EQ(nextVisitNumber({planLine("a", "Planned", "", 0, 1), planLine("b", "Planned", "", 0, 1)}), 2);
    EXPECT_EQ(nextVisitNumber({planLine("a", "Planned", "", 0, 4), planLine("b", "Planned", "", 0, 2)}), 5);
}

TEST(TreatmentPlanVisits, ScheduledDatesSkipVisitsThatAreOver)
{
    test::LocalZone zone("Asia/Tehran");
    const QList<Appointment> appointments{
        booked("P", 1, "scheduled", local(2025, 3, 10, 9)),
        booked("P", 1, "Confirmed", local(2025, 3, 8, 9)), // earlier one of the same visit wins
        booked("P", 2, "completed", local(2025, 3, 1, 9)),
        booked("P", 2, "Checked-Out", local(2025, 3, 2, 9)),
        booked("P", 2, "noshow", local(2025, 3, 3, 9)),
        booked("P", 2, "canceled", local(2025, 3, 4, 9)),
        booked("P", 2, "in chair", local(2025, 3, 12, 9)),
        booked("P", std::nullopt, "scheduled", local(2025, 3, 1, 8)),
        booked("Q", 3, "scheduled", local(2025, 3, 1, 8)),
        booked(nullptr, 3, "scheduled", local(2025, 3, 1, 8)),
    };
    const QMap<int, QDateTime> dates = scheduledVisitDates(appointments, QStringLiteral("P"));
    EXPECT_EQ(dates.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(dates.value(1), local(2025, 3, 8, 9));
    EXPECT_EQ(dates.value(2), local(2025, 3, 12, 9));
}

TEST(TreatmentPlanVisits, ProcedureNoteOfAVisit)
{
    const QList<TreatmentPlanItem> items{coded("D2391", "  Composite  ", 16), coded("D1110", "Scaling"),
                                         coded("D0120", "   ", 11)};
    EXPECT_EQ(visitProcedureNote(items, false), QStringLiteral("Composite #16 · Scaling"));
    EXPECT_EQ(visitProcedureNote(items, true), QStringLiteral("Composite #16، Scaling"));
    EXPECT_EQ(visitProcedureNote({coded("D2391", "", 16), coded("D1110")}, false), QString());
}

TEST(TreatmentPlanVisits, ChairTimeIsBoundedAndReadsOnlyTheBuiltInCatalogue)
{
    EXPECT_EQ(estimateVisitMinutes({}), 60);
    EXPECT_EQ(estimateVisitMinutes({coded("X-UNKNOWN")}), 30);
    EXPECT_EQ(estimateVisitMinutes({coded("D0120")}), 30); // 15 minutes, raised to the least visit
    EXPECT_EQ(estimateVisitMinutes({coded("D3330"), coded("D2393"), coded("X-UNKNOWN")}), 180);
    EXPECT_EQ(estimateVisitMinutes({coded("D3330"), coded("D3346"), coded("D6010")}), 240);
}
