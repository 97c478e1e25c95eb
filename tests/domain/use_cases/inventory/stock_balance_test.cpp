#include "domain/use_cases/inventory/stock_balance.h"

#include "../schedule_test_support.h"
#include "inventory_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvik;
using orvik::test::local;
using orvik::test::txn;

namespace {

const QDateTime t0 = local(2025, 5, 1, 10);

} // namespace

TEST(StockBalance, OnHandNeverGoesBelowZero)
{
    const QList<InventoryTransaction> ledger{txn("a", 5, "received", t0), txn("b", -7, "used", t0)};
    EXPECT_EQ(onHand(ledger), 0);
    EXPECT_EQ(ledgerSum(ledger), -2);
    EXPECT_EQ(onHand({txn("a", 5, "received", t0), txn("b", -2, "used", t0)}), 3);
    EXPECT_EQ(onHand({}), 0);
}

TEST(StockBalance, RunningBalanceShowsZeroButCarriesTheTrueSum)
{
    // newest first, as the ledger lists them; the opening stock is dated last but counts first
    const QList<InventoryTransaction> ledger{
        txn("d", 4, "received", t0.addSecs(40 * 60)),
        txn("c", -7, "used", t0.addSecs(30 * 60)),
        txn("baseline-I", 5, "baseline", t0.addSecs(50 * 60)),
        txn("b", 0, "count", t0.addSecs(20 * 60)),
    };
    std::vector<std::pair<std::string, int>> shown;
    for (const StockHistoryLine &line : withRunningBalance(ledger))
        shown.push_back({line.txn.id.toStdString(), line.balance});
    // order of counting: baseline 5, b 5, c -2 (shown 0), d 2
    const std::vector<std::pair<std::string, int>> expected{{"d", 2}, {"c", 0}, {"b", 5}, {"baseline-I", 5}};
    EXPECT_EQ(shown, expected);
}

TEST(StockBalance, BaselineIsFoundByItsId)
{
    EXPECT_TRUE(hasBaseline(QStringLiteral("I"), {txn("x", 1, "used", t0), txn("baseline-I", 3, "baseline", t0)}));
    EXPECT_FALSE(hasBaseline(QStringLiteral("I"), {txn("baseline-J", 3, "baseline", t0), txn("b", 3, "baseline", t0)}));
}

TEST(StockBalance, UsageByItem)
{
    const QList<InventoryTransaction> ledger{
        txn("1", -3, "used", t0, std::nullopt, "gauze"),
        txn("2", -2, "used", t0, std::nullopt, "glove"),
        txn("3", 2, "returned", t0, std::nullopt, "glove"), // glove: every take returned
        txn("4", -1, "adjust", t0, std::nullopt, "bur"),
        txn("5", 6, "adjust", t0, std::nullopt, "gauze"), // stock added: not usage
        txn("6", 1, "correction", t0, QStringLiteral("x"), "gauze"), // legacy undo
        txn("7", 1, "correction", t0, QStringLiteral(" "), "gauze"), // no note: not an undo
        txn("8", -9, "correction", t0, QStringLiteral("x"), "gauze"),
        txn("9", 50, "received", t0, std::nullopt, "bur"),
    };
    const QList<std::pair<QString, int>> expected{{QStringLiteral("gauze"), 2}, {QStringLiteral("bur"), 1}};
    EXPECT_EQ(consumedByItem(ledger), expected);
}
