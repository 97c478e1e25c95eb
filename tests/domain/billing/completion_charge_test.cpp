#include "billing_fixture.h"

#include "domain/use_cases/billing/completion_charge.h"
#include "domain/use_cases/billing/own_production.h"
#include "domain/use_cases/billing/visit_tally.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::localAt;
using orvik::test::testCatalog;
using orvik::test::visit;

namespace {

TreatmentPlanItem item(const char *code, std::optional<int> tooth, double fee, const char *description = "")
{
    TreatmentPlanItem i;
    i.id = QStringLiteral("item-1");
    i.planId = QStringLiteral("plan-1");
    i.procedureCode = QString::fromLatin1(code);
    i.description = QString::fromUtf8(description);
    i.toothNumber = tooth;
    i.fee = fee;
    i.visitNumber = 2;
    return i;
}

Appointment planVisit(const char *id, const char *provider, QDateTime start, const char *visitStatus, int visitNumber)
{
    Appointment a = visit(id, QString::fromLatin1(provider), start, visitStatus);
    a.planId = QStringLiteral("plan-1");
    a.visitNumber = visitNumber;
    return a;
}

} // namespace

TEST(CompletionCharge, ChargeOfACompletedLine)
{
    const QDateTime at = localAt(2026, 3, 4, 10, 30);
    const LedgerEntry charge = completionCharge(at, testCatalog(), item("D2740", 36, 1250000, "روکش"),
                                                QStringLiteral("p1"), QStringLiteral("dr1"));
    EXPECT_EQ(charge.id, QStringLiteral("tp-item-1"));
    EXPECT_EQ(charge.type, QStringLiteral("Charge"));
    EXPECT_EQ(charge.amount, 1250000.0);
    EXPECT_EQ(charge.date, at);
    EXPECT_EQ(charge.patientId, QStringLiteral("p1"));
    EXPECT_EQ(charge.providerId, QStringLiteral("dr1"));
    EXPECT_EQ(charge.description, QStringLiteral("Porcelain crown \u00B7 #36")) << "English whoever completes it";

    struct Case {
        const char *name;
        TreatmentPlanItem i;
        const char *stored;
    };
    const Case cases[] = {
        {"catalogue name without a tooth", item("D1110", std::nullopt, 40), "Cleaning"},
        {"unknown code keeps the description", item("X9", 12, 40, "Night guard"), "Night guard · #12"},
        {"unknown code and no description store the code", item("X9", std::nullopt, 40), "X9"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(completionCharge(at, testCatalog(), c.i, QStringLiteral("p1"), std::nullopt).description,
                  QString::fromUtf8(c.stored))
            << c.name;
        EXPECT_EQ(storedServiceName(c.i, testCatalog()), QString::fromUtf8(c.stored).section(QStringLiteral(" · "), 0, 0))
            << c.name;
    }
    EXPECT_FALSE(completionCharge(at, testCatalog(), cases[0].i, QStringLiteral("p1"), std::nullopt).providerId);
}

TEST(CompletionCharge, ProviderCredited)
{
    const QDateTime at = localAt(2026, 3, 4, 15);
    const TreatmentPlanItem line = item("D2740", 36, 100);
    const std::optional<QString> mine = QStringLiteral("me");

    const QList<Appointment> planVisits = {
        planVisit("a1", "plan-dr", localAt(2026, 3, 4, 9), "arrived", 2),
        planVisit("a2", "cancelled-dr", localAt(2026, 3, 4, 11), "cancelled", 2),
        planVisit("a3", "other-visit-dr", localAt(2026, 3, 4, 12), "completed", 1),
        visit("a4", QStringLiteral("same-day-dr"), localAt(2026, 3, 4, 13), "in_chair"),
    };
    EXPECT_EQ(completionProvider(line, planVisits, at, mine), QStringLiteral("plan-dr"))
        << "the plan visit's arrived appointment beats the default; the cancelled one is ignored";

    const QList<Appointment> noPlanVisit = {planVisits[1], planVisits[2], planVisits[3]};
    EXPECT_EQ(completionProvider(line, noPlanVisit, at, mine), QStringLiteral("me"));
    EXPECT_EQ(completionProvider(line, noPlanVisit, at, QString()), QStringLiteral("same-day-dr"))
        << "latest same-day arrival";
    EXPECT_EQ(completionProvider(line, {planVisits[1], planVisits[3]}, at, std::nullopt), QStringLiteral("same-day-dr"));

    const QList<Appointment> otherDay = {visit("a5", QStringLiteral("x"), localAt(2026, 3, 3, 13), "completed"),
                                         visit("a6", QStringLiteral("y"), localAt(2026, 3, 4, 8), "scheduled")};
    EXPECT_FALSE(completionProvider(line, otherDay, at, std::nullopt));
    EXPECT_FALSE(completionProvider(line, {}, at, std::nullopt));
}

TEST(OwnProduction, LinkedOnlyWithAProvider)
{
    const QHash<QString, ProviderProduction> production = {{QStringLiteral("dr1"), {4, 820.5}}};
    const QHash<QString, ProviderVisits> visits = {{QStringLiteral("dr1"), {10, 7, 1}}};

    const OwnProductionReport blank = ownProduction(production, QStringLiteral("   "), visits, QHash<QString, int>{});
    EXPECT_FALSE(blank.linked);
    EXPECT_EQ(blank.production, 0.0);
    EXPECT_EQ(blank.chargeCount + blank.booked + blank.completed + blank.noShows, 0);
    EXPECT_FALSE(blank.due);
    EXPECT_FALSE(ownProduction(production, std::nullopt, visits).linked);

    const OwnProductionReport mine =
        ownProduction(production, QStringLiteral(" dr1 "), visits, QHash<QString, int>{{QStringLiteral("dr1"), 9}});
    EXPECT_TRUE(mine.linked);
    EXPECT_EQ(mine.production, 820.5);
    EXPECT_EQ(mine.chargeCount, 4);
    EXPECT_EQ(mine.booked, 10);
    EXPECT_EQ(mine.completed, 7);
    EXPECT_EQ(mine.noShows, 1);
    EXPECT_EQ(mine.due, 9);
    EXPECT_FALSE(ownProduction(production, QStringLiteral("dr1"), visits).due) << "no map, no due";

    const OwnProductionReport idle = ownProduction({}, QStringLiteral("dr2"), {}, QHash<QString, int>{});
    EXPECT_TRUE(idle.linked);
    EXPECT_EQ(idle.production, 0.0);
    EXPECT_EQ(idle.due, 0);
}

TEST(VisitTally, OutcomesAndNoShowRate)
{
    struct Case {
        std::optional<QString> status, visitStatus;
        VisitOutcome outcome;
    };
    const Case cases[] = {
        {QStringLiteral("No-Show"), QStringLiteral("confirmed"), VisitOutcome::noShow},
        {QStringLiteral("Completed"), QStringLiteral("in_chair"), VisitOutcome::inProgress},
        {QStringLiteral("Checked Out"), std::nullopt, VisitOutcome::completed},
        {QStringLiteral("Cancelled"), QStringLiteral("scheduled"), VisitOutcome::cancelled},
        {QStringLiteral("Scheduled"), QStringLiteral("checked-in"), VisitOutcome::inProgress},
        {QStringLiteral("Cancelled"), QStringLiteral("completed"), VisitOutcome::completed},
        {std::nullopt, std::nullopt, VisitOutcome::scheduled},
        {QStringLiteral("whatever"), QStringLiteral("noshow"), VisitOutcome::noShow},
    };
    for (const Case &c : cases)
        EXPECT_EQ(visitOutcomeOf(c.status, c.visitStatus), c.outcome)
            << c.status.value_or("-").toStdString() << " / " << c.visitStatus.value_or("-").toStdString();

    const VisitTally t = tallyVisits({
        {3, true, QStringLiteral("Completed"), QStringLiteral("completed")},
        {1, true, QStringLiteral("No-Show"), QStringLiteral("confirmed")},
        {1, true, QStringLiteral("Scheduled"), QStringLiteral("scheduled")},
        {2, false, QStringLiteral("Scheduled"), QStringLiteral("confirmed")},
        {4, true, QStringLiteral("Cancelled"), QStringLiteral("cancelled")},
    });
    EXPECT_EQ(t.completed, 3);
    EXPECT_EQ(t.noShow, 1);
    EXPECT_EQ(t.scheduled, 3);
    EXPECT_EQ(t.cancelled, 4);
    EXPECT_EQ(t.pastOpen, 1);
    EXPECT_EQ(t.visits(), 7) << "cancelled visits are not visits";
    EXPECT_DOUBLE_EQ(t.noShowRate(), 0.2);

    const VisitTally inChairPast = tallyVisits({{2, true, std::nullopt, QStringLiteral("in_chair")}});
    EXPECT_EQ(inChairPast.inProgress, 2);
    EXPECT_EQ(inChairPast.pastOpen, 2);
    EXPECT_EQ(inChairPast.noShowRate(), 0.0);
    EXPECT_EQ(tallyVisits({}).noShowRate(), 0.0);
}
