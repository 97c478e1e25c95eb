#include "billing_fixture.h"

#include "domain/use_cases/billing/ledger_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvik;
using orvik::test::entry;
using orvik::test::localAt;
using orvik::test::visit;

TEST(RoundMoney, HalvesAwayFromZeroOnTheBinaryProduct)
{
    struct Case {
        const char *name;
        double in, want;
    };
    // the binary values of these literals sit just below or above the half, which decides the cent
    const Case cases[] = {
        {"1.005 is below the half", 1.005, 1.00},   {"1.015 is below the half", 1.015, 1.01},
        {"0.285 is below the half", 0.285, 0.28},   {"1.255 is below the half", 1.255, 1.25},
        {"2.675 reaches the half", 2.675, 2.68},    {"8.345 reaches the half", 8.345, 8.35},
        {"negative half goes down", -0.005, -0.01}, {"plain value", 12.3, 12.3},
        {"large amount", 1250000.125, 1250000.13},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundMoney(c.in), c.want) << c.name;

    for (double tiny : {-0.004, -0.0, -0.001}) {
        EXPECT_EQ(roundMoney(tiny), 0.0) << tiny;
        EXPECT_FALSE(std::signbit(roundMoney(tiny))) << tiny << " must not round to negative zero";
    }
    EXPECT_TRUE(std::isnan(roundMoney(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(roundMoney(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(roundMoney(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

TEST(LedgerBalance, SignsAndRounding)
{
    EXPECT_EQ(ledgerBalance({}), 0.0);
    EXPECT_FALSE(std::signbit(ledgerBalance({})));

    const double settled = ledgerBalance({entry("c", "Charge", 100), entry("p", "Payment", 100)});
    EXPECT_EQ(settled, 0.0);
    EXPECT_FALSE(std::signbit(settled)) << "a settled account shows 0, not -0";

    EXPECT_EQ(ledgerBalance({entry("a", "Charge", 0.1), entry("b", "Charge", 0.2)}), 0.3);
    // a refund is a negative payment and raises the balance; any unknown type lowers it like an adjustment
    EXPECT_EQ(ledgerBalance({entry("c", "Charge", 80), entry("p", "Payment", 100), entry("r", "Payment", -30),
                             entry("d", "Adjustment", 5), entry("w", "Writeoff", 2.5)}),
              2.5);
    EXPECT_EQ(ledgerBalance({entry("p", "Payment", 25)}), -25.0);
}

TEST(LedgerBalance, ChoicesAreStoredWithTheirSign)
{
    EXPECT_EQ(ledgerTypeFor(LedgerEntryChoice::charge), QStringLiteral("Charge"));
    EXPECT_EQ(ledgerTypeFor(LedgerEntryChoice::payment), QStringLiteral("Payment"));
    EXPECT_EQ(ledgerTypeFor(LedgerEntryChoice::refund), QStringLiteral("Payment"));
    EXPECT_EQ(ledgerTypeFor(LedgerEntryChoice::discount), QStringLiteral("Adjustment"));
    EXPECT_EQ(ledgerAmountFor(LedgerEntryChoice::refund, 40), -40.0);
    EXPECT_EQ(ledgerAmountFor(LedgerEntryChoice::discount, 40), 40.0);
}

TEST(LedgerBalance, KindsAndProblems)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const LedgerEntry charge = entry("c1", "Charge", 100);
    const LedgerEntry refund = entry("r1", "Payment", -40);
    struct Case {
        const char *name;
        LedgerEntry e;
        LedgerKind kind;
    };
    const Case kinds[] = {
        {"charge", charge, LedgerKind::charge},
        {"negative charge is still a charge", entry("c2", "Charge", -5), LedgerKind::charge},
        {"reversed-id charge is still a charge", entry("rev-x", "Charge", 5), LedgerKind::charge},
        {"payment", entry("p1", "Payment", 40), LedgerKind::payment},
        {"refund", refund, LedgerKind::refund},
        {"refund's reversal", ledgerReversalOf(refund, localAt(2026, 1, 11)), LedgerKind::refundReversal},
        {"payment's reversal", entry("rev-p1", "Payment", -40), LedgerKind::paymentReversal},
        {"discount", entry("d1", "Adjustment", 25), LedgerKind::discount},
        {"debit adjustment", entry("d2", "Adjustment", -25), LedgerKind::debitAdjustment},
        {"charge's reversal", ledgerReversalOf(charge, localAt(2026, 1, 11)), LedgerKind::chargeReversal},
        {"discount's reversal", entry("rev-d1", "Adjustment", -25), LedgerKind::discountReversal},
        {"unknown type reads as an adjustment", entry("w", "Writeoff", 3), LedgerKind::discount},
        {"NaN is not below zero", entry("n", "Payment", nan), LedgerKind::payment},
    };
    for (const Case &c : kinds)
        EXPECT_EQ(ledgerKindOf(c.e), c.kind) << c.name;

    struct ProblemCase {
        const char *name;
        LedgerEntry e;
        std::optional<LedgerEntryProblem> problem;
    };
    const ProblemCase problems[] = {
        {"negative adjustment", entry("a", "Adjustment", -10), LedgerEntryProblem::negativeAdjustment},
        {"reversal of a discount may be negative", entry("rev-a", "Adjustment", -10), std::nullopt},
        {"negative charge", entry("c", "Charge", -0.01), LedgerEntryProblem::negativeCharge},
        {"refund", entry("p", "Payment", -50), std::nullopt},
        {"zero charge", entry("z", "Charge", 0), std::nullopt},
        {"NaN", entry("n", "Charge", nan), LedgerEntryProblem::notFinite},
        {"infinity", entry("i", "Payment", inf), LedgerEntryProblem::notFinite},
        {"minus infinity", entry("m", "Adjustment", -inf), LedgerEntryProblem::notFinite},
        {"other types are not checked for sign", entry("w", "Writeoff", -10), std::nullopt},
    };
    for (const ProblemCase &c : problems)
        EXPECT_EQ(ledgerEntryProblem(c.e), c.problem) << c.name;
}

TEST(LedgerBalance, RefusalTextsAreTheProjectsErrors)
{
    try {
        throw InvalidLedgerEntry(QStringLiteral("e-7"), LedgerEntryProblem::negativeCharge);
    } catch (const AppException &e) {
        EXPECT_EQ(errorText(e), QStringLiteral("InvalidLedgerEntry: e-7 (negativeCharge)"));
        EXPECT_EQ(dynamic_cast<const InvalidLedgerEntry &>(e).problem(), LedgerEntryProblem::negativeCharge);
    }
    try {
        throw LedgerVoidNeedsAdmin(QStringLiteral("e-8"));
    } catch (const AppException &e) {
        EXPECT_EQ(errorText(e), QStringLiteral("LedgerVoidNeedsAdmin: e-8"));
        EXPECT_EQ(dynamic_cast<const LedgerVoidNeedsAdmin &>(e).id(), QStringLiteral("e-8"));
    }
    EXPECT_EQ(ledgerEntryProblemName(LedgerEntryProblem::notFinite), QStringLiteral("notFinite"));
    EXPECT_EQ(ledgerEntryProblemName(LedgerEntryProblem::negativeAdjustment), QStringLiteral("negativeAdjustment"));
}

TEST(LedgerBalance, ReversalsOfEachType)
{
    LedgerEntry charge = entry("c1", "Charge", 100);
    charge.description = QStringLiteral("Crown");
    charge.providerId = QStringLiteral("dr1");
    const QDateTime at = localAt(2026, 2, 1, 9);
    const LedgerEntry r = ledgerReversalOf(charge, at);
    EXPECT_EQ(r.id, QStringLiteral("rev-c1"));
    EXPECT_EQ(r.type, QStringLiteral("Adjustment"));
    EXPECT_EQ(r.amount, 100.0);
    EXPECT_EQ(r.date, at);
    EXPECT_EQ(r.description, QStringLiteral("Crown"));
    EXPECT_EQ(r.providerId, QStringLiteral("dr1"));
    EXPECT_EQ(r.patientId, QStringLiteral("p1"));
    EXPECT_FALSE(ledgerEntryProblem(r));

    const LedgerEntry payBack = ledgerReversalOf(entry("p1", "Payment", 40), at);
    EXPECT_EQ(payBack.type, QStringLiteral("Payment"));
    EXPECT_EQ(payBack.amount, -40.0);
    const LedgerEntry discountBack = ledgerReversalOf(entry("d1", "Adjustment", 25), at);
    EXPECT_EQ(discountBack.amount, -25.0);
    EXPECT_FALSE(ledgerEntryProblem(discountBack)) << "a discount's reversal is a negative adjustment that passes";
    EXPECT_EQ(ledgerReversalOf(r, at).id, QStringLiteral("rev-rev-c1"));
}

TEST(LedgerBalance, ReversalPairsCancelOnlyWhenTheyMatch)
{
    // charge, its reversal, and a reversal of that reversal: the last two pair, the charge stands again
    const QList<LedgerEntry> undone = {entry("c1", "Charge", 100), entry("rev-c1", "Adjustment", 100),
                                       entry("rev-rev-c1", "Adjustment", -100)};
    const QSet<QString> pairs = reversedPairIds(
        undone, [](const LedgerEntry &e) { return e.id; }, ledgerDelta);
    EXPECT_EQ(pairs, (QSet<QString>{QStringLiteral("rev-c1"), QStringLiteral("rev-rev-c1")}));
    const QList<LedgerEntry> kept = withoutReversalPairs(undone);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].id, QStringLiteral("c1"));
    EXPECT_EQ(ledgerBalance(undone), 100.0);

    // 0.006 off rounds to a cent and pairs with nothing; both stay, yet the charge is named reversed
    const QList<LedgerEntry> edited = {entry("c2", "Charge", 100), entry("rev-c2", "Adjustment", 100.006),
                                       entry("p", "Payment", 10)};
    EXPECT_EQ(withoutReversalPairs(edited).size(), 3);
    EXPECT_EQ(reversedLedgerIds(edited), QSet<QString>{QStringLiteral("c2")});

    // a clean pair is taken out, order of the rest kept; a reversal of a missing entry stays
    const QList<LedgerEntry> mixed = {entry("p", "Payment", 10), entry("c3", "Charge", 55.55), entry("x", "Charge", 1),
                                      entry("rev-c3", "Adjustment", 55.55), entry("rev-gone", "Adjustment", 5)};
    const QList<LedgerEntry> rest = withoutReversalPairs(mixed);
    ASSERT_EQ(rest.size(), 3);
    EXPECT_EQ(rest[0].id, QStringLiteral("p"));
    EXPECT_EQ(rest[1].id, QStringLiteral("x"));
    EXPECT_EQ(rest[2].id, QStringLiteral("rev-gone"));

    // the generic form over other rows: the later of two items with one id wins
    struct Row {
        QString id;
        double signedAmount;
    };
    const QList<Row> rows = {{QStringLiteral("a"), 30}, {QStringLiteral("rev-a"), -20}, {QStringLiteral("rev-a"), -30}};
    EXPECT_EQ(reversedPairIds(
                  rows, [](const Row &r) { return r.id; }, [](const Row &r) { return r.signedAmount; }),
              (QSet<QString>{QStringLiteral("a"), QStringLiteral("rev-a")}));
}

TEST(LedgerBalance, RequestIdOfPayment)
{
    const QStringList ids = {QStringLiteral("A")};
    EXPECT_EQ(requestIdOfPayment(QStringLiteral("rev-pr-A-2"), ids), QStringLiteral("A"));
    EXPECT_EQ(requestIdOfPayment(QStringLiteral("pr-A"), ids), QStringLiteral("A"));
    EXPECT_EQ(requestIdOfPayment(QStringLiteral("pr-A-x"), ids), QStringLiteral("A")) << "no digits needed";
    EXPECT_FALSE(requestIdOfPayment(QStringLiteral("pr-AB"), ids));
    EXPECT_FALSE(requestIdOfPayment(QStringLiteral("rev-rev-pr-A"), ids)) << "one prefix only";
    EXPECT_FALSE(requestIdOfPayment(QStringLiteral("claim-A"), ids));
    EXPECT_EQ(requestIdOfPayment(QStringLiteral("pr-A-B-1"), {QStringLiteral("A-B"), QStringLiteral("A")}),
              QStringLiteral("A-B"))
        << "first in the order given";
}

TEST(LedgerBalance, CorrectionsInRuleOrder)
{
    using A = LedgerCorrectionAction;
    using B = LedgerCorrectionBlock;
    const QSet<QString> linked = {QStringLiteral("legacy-1"), QStringLiteral("pr-R")};
    const QSet<QString> reversed = {QStringLiteral("tp-9"), QStringLiteral("pr-old"), QStringLiteral("m2")};
    struct Case {
        const char *name;
        const char *id;
        const char *type;
        bool admin;
        LedgerCorrection want;
    };
    const Case cases[] = {
        {"reversed plan charge is still a plan charge", "tp-9", "Charge", true, {std::nullopt, B::planCharge}},
        {"reversal of a plan charge", "rev-tp-9", "Adjustment", true, {std::nullopt, B::planCharge}},
        {"insurer payment", "claim-7~2", "Payment", true, {std::nullopt, B::claimPayment}},
        {"legacy payment a request links", "legacy-1", "Payment", true, {std::nullopt, B::paymentRequest}},
        {"reversal of a request payment", "rev-pr-R", "Payment", false, {std::nullopt, B::paymentRequest}},
        {"unlinked reversed request payment", "pr-old", "Payment", true, {std::nullopt, B::alreadyReversed}},
        {"unlinked request payment", "pr-other", "Payment", true, {std::nullopt, B::paymentRequest}},
        {"reversed manual entry", "m2", "Charge", true, {std::nullopt, B::alreadyReversed}},
        {"admin voids a reversal", "rev-m3", "Adjustment", true, {A::voidEntry, std::nullopt}},
        {"others may not void a reversal", "rev-m3", "Adjustment", false, {std::nullopt, B::reversalNeedsAdmin}},
        {"admin voids an entry", "m4", "Charge", true, {A::voidEntry, std::nullopt}},
        {"others reverse an entry", "m4", "Charge", false, {A::reverse, std::nullopt}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ledgerCorrectionFor(entry(c.id, c.type, 10), c.admin, linked, reversed), c.want) << c.name;
}

TEST(LedgerBalance, EntryDatesForAChosenDay)
{
    const QDateTime now = localAt(2026, 3, 15, 16, 42);
    EXPECT_EQ(ledgerEntryDate(QDate(2026, 3, 15), now), now);
    EXPECT_EQ(ledgerEntryDate(QDate(2026, 3, 2), now), localAt(2026, 3, 2, 12, 0));
    EXPECT_FALSE(isFutureLedgerDay(QDate(2026, 3, 15), now));
    EXPECT_FALSE(isFutureLedgerDay(QDate(2025, 12, 31), now));
    EXPECT_TRUE(isFutureLedgerDay(QDate(2026, 3, 16), now));
}

TEST(LedgerBalance, DefaultProvider)
{
    const QDateTime now = localAt(2026, 3, 15, 15);
    const QSet<QString> active = {QStringLiteral("today"), QStringLiteral("earlier"), QStringLiteral("later"),
                                  QStringLiteral("open")};
    const auto accepts = [&](const QString &id) { return active.contains(id); };

    const QList<Appointment> both = {
        visit("a1", QStringLiteral("earlier"), localAt(2026, 3, 10, 9), "completed"),
        visit("a2", QStringLiteral("today"), localAt(2026, 3, 15, 9), "arrived"),
        visit("a3", QStringLiteral("open"), localAt(2026, 3, 15, 17), "scheduled"),
    };
    EXPECT_EQ(defaultLedgerProvider(both, accepts, now), QStringLiteral("today"));

    const QList<Appointment> noArrival = {
        visit("a1", QStringLiteral("earlier"), localAt(2026, 3, 10, 9), "checked_out"),
        visit("a2", QStringLiteral("later"), localAt(2026, 3, 12, 9), "completed"),
        visit("a3", QStringLiteral("open"), localAt(2026, 3, 15, 17), "confirmed"),
    };
    EXPECT_EQ(defaultLedgerProvider(noArrival, accepts, now), QStringLiteral("later")) << "latest completed";

    const QList<Appointment> inactiveArrived = {
        visit("a1", QStringLiteral("retired"), localAt(2026, 3, 15, 9), "in_chair"),
        visit("a2", QStringLiteral("earlier"), localAt(2026, 3, 10, 9), "completed"),
    };
    EXPECT_EQ(defaultLedgerProvider(inactiveArrived, accepts, now), QStringLiteral("earlier"))
        << "a provider who is not active is skipped";

    const QList<Appointment> onlyOpenToday = {
        visit("a1", QStringLiteral("earlier"), localAt(2026, 3, 15, 10), "cancelled"),
        visit("a2", QStringLiteral("later"), localAt(2026, 3, 15, 11), "no-show"),
        visit("a3", QStringLiteral("open"), localAt(2026, 3, 15, 8), "scheduled"),
        visit("a4", std::nullopt, localAt(2026, 3, 15, 12), "scheduled"),
        visit("a5", QString(), localAt(2026, 3, 15, 13), "scheduled"),
        visit("a6", QStringLiteral("today"), localAt(2026, 3, 20, 9), "completed"), // future: not started
    };
    EXPECT_EQ(defaultLedgerProvider(onlyOpenToday, accepts, now), QStringLiteral("open"));
    EXPECT_FALSE(defaultLedgerProvider({onlyOpenToday[0], onlyOpenToday[1]}, accepts, now));
}
