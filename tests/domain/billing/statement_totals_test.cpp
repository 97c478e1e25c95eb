#include "billing_fixture.h"

#include "domain/use_cases/billing/coverage_expiry.h"
#include "domain/use_cases/billing/family_coverage.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/billing/statement_totals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvik;
using orvik::test::claim;
using orvik::test::entry;
using orvik::test::localAt;

TEST(StatementTotals, DueCreditAndAwaited)
{
    struct Case {
        const char *name;
        QList<LedgerEntry> entries;
        QList<InsuranceClaim> claims;
        double balance, awaiting, due, credit;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a fraction of a cent owed", {entry("c", "Charge", 0.004)}, {}, 0, 0, 0, 0},
        {"a fraction of a cent in credit", {entry("p", "Payment", 0.004)}, {}, 0, 0, 0, 0},
        {"insurer share taken off", {entry("c", "Charge", 100)}, {claim("k", "submitted", 30)}, 100, 30, 70, 0},
        {"insurer share above the balance", {entry("c", "Charge", 100)}, {claim("k", "submitted", 130)}, 100, 130, 0, 0},
        {"\"Sent\" is submitted", {entry("c", "Charge", 100)}, {claim("k", "Sent", 30)}, 100, 30, 70, 0},
        {"missing share counts 0", {entry("c", "Charge", 100)}, {claim("k", "submitted", std::nullopt)}, 100, 0, 100, 0},
        {"paid, draft and denied add nothing",
         {entry("c", "Charge", 100)},
         {claim("k1", "paid", 30), claim("k2", "draft", 20), claim("k3", "denied", 10)},
         100,
         0,
         100,
         0},
        {"negative, NaN shares and other patients add nothing",
         {entry("c", "Charge", 100)},
         {claim("k1", "submitted", -5), claim("k2", "submitted", nan), claim("k3", "submitted", 40, "p2")},
         100,
         0,
         100,
         0},
        {"credit", {entry("p", "Payment", 25)}, {}, -25, 0, 0, 25},
        {"credit is not changed by insurers", {entry("p", "Payment", 25)}, {claim("k", "submitted", 10)}, -25, 10, 0, 25},
        {"shares are summed and rounded",
         {entry("c", "Charge", 100)},
         {claim("k1", "submitted", 0.1), claim("k2", "submitted", 0.2)},
         100,
         0.3,
         99.7,
         0},
    };
    for (const Case &c : cases) {
        const StatementTotals t = StatementTotals::of(c.entries, c.claims, QStringLiteral("p1"));
        EXPECT_EQ(t.balance, c.balance) << c.name;
        EXPECT_EQ(t.awaitingInsurance, c.awaiting) << c.name;
        EXPECT_EQ(t.due(), c.due) << c.name;
        EXPECT_EQ(t.credit(), c.credit) << c.name;
    }
    // built by hand (the family page, the prefill): taken as given
    EXPECT_EQ(StatementTotals(0.004, 0).balance, 0.004);
    EXPECT_EQ(StatementTotals(0.004, 0).due(), 0.0);
    EXPECT_EQ(StatementTotals(50.006, 0).due(), 50.01);
}

TEST(StatementTotals, FamilyBalanceSumsMembers)
{
    Patient active;
    active.id = QStringLiteral("a");
    Patient archived;
    archived.id = QStringLiteral("b");
    archived.status = QStringLiteral(" Archived ");
    Patient noTotals;
    noTotals.id = QStringLiteral("c");

    const QHash<QString, StatementTotals> totals = {{QStringLiteral("a"), StatementTotals(50, 0)},
                                                    {QStringLiteral("b"), StatementTotals(-20, 0)}};
    const FamilyBalance f = FamilyBalance::of({active, archived, noTotals}, totals);
    EXPECT_EQ(f.due, 50.0);
    EXPECT_EQ(f.credit, 20.0);
    EXPECT_EQ(f.awaitingInsurance, 0.0);
    EXPECT_TRUE(f.includesArchived);

    const QHash<QString, StatementTotals> settledArchived = {{QStringLiteral("a"), StatementTotals(80.1, 30)},
                                                             {QStringLiteral("b"), StatementTotals(0, 0)}};
    const FamilyBalance g = FamilyBalance::of({active, archived}, settledArchived);
    EXPECT_EQ(g.due, 50.1);
    EXPECT_EQ(g.awaitingInsurance, 30.0);
    EXPECT_FALSE(g.includesArchived) << "an archived member adding nothing is not mentioned";

    const QHash<QString, StatementTotals> awaitedOnly = {{QStringLiteral("b"), StatementTotals(10, 10)}};
    EXPECT_TRUE(FamilyBalance::of({archived}, awaitedOnly).includesArchived) << "awaited money still counts";
}

TEST(StatementTotals, CoverageExpiryAndFamilyPolicy)
{
    const QDateTime today = localAt(2026, 5, 20, 10);
    EXPECT_TRUE(CoverageExpiry::isExpired(localAt(2026, 5, 19, 23, 59), today));
    EXPECT_FALSE(CoverageExpiry::isExpired(localAt(2026, 5, 20, 0, 0), today));
    EXPECT_FALSE(CoverageExpiry::isExpired(localAt(2026, 5, 20, 23, 0), today));
    EXPECT_FALSE(CoverageExpiry::isExpired(std::nullopt, today));

    EXPECT_TRUE(familyPolicyReachesHousehold(QStringLiteral("h"), QStringLiteral("h")));
    EXPECT_FALSE(familyPolicyReachesHousehold(QStringLiteral("h"), QStringLiteral("other")));
    EXPECT_FALSE(familyPolicyReachesHousehold(QString(), QString())) << "a family without a head shares nothing";
    EXPECT_FALSE(familyPolicyReachesHousehold(std::nullopt, QString()));
}
