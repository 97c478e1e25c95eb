#include "domain/use_cases/inventory/stock_balance.h"

#include "../schedule_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvik;
using orvik::test::local;

namespace {

InventoryTransaction txn(const char *id, int delta, const char *reason, int minute = 0, const char *item = "I",
                         std::optional<QString> note = std::nullopt)
{
    InventoryTransaction t;
    t.id = QString::fromUtf8(id);
    t.itemId = QString::fromUtf8(item);
    t.delta = delta;
    t.reason = QString::fromUtf8(reason);
    t.note = std::move(note);
    t.at = local(2025, 5, 1, 10, minute);
    return t;
}

} // namespace

TEST(StockBalance, OnHandNeverGoesBelowZero)
{
    const QList<InventoryTransaction> ledger{txn("a", 5, "received"), txn("b", -7, "used")};
    EXPECT_EQ(onHand(ledger), 0);
    EXPECT_EQ(ledgerSum(ledger), -2);
    EXPECT_EQ(onHand({txn("a", 5, "received"), txn("b", -2, "used")}), 3);
    EXPECT_EQ(onHand({}), 0);
}

TEST(StockBalance, RunningBalanceShowsZeroButCarriesTheTrueSum)
{
    // newest first, as the ledger lists them; the opening stock is dated last but counts first
    const QList<InventoryTransaction> ledger{
        txn("d", 4, "received", 40),
        txn("c", -7, "used", 30),
        txn("baseline-I", 5, "baseline", 50),
        txn("b", 0, "count", 20),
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
    EXPECT_TRUE(hasBaseline(QStringLiteral("I"), {txn("x", 1, "used"), txn("baseline-I", 3, "baseline")}));
    EXPECT_FALSE(hasBaseline(QStringLiteral("I"), {txn("baseline-J", 3, "baseline"), txn("b", 3, "baseline")}));
}

TEST(StockBalance, UsageByItem)
{
    const QList<InventoryTransaction> ledger{
        txn("1", -3, "used", 0, "gauze"),
        txn("2", -2, "used", 0, "glove"),
        txn("3", 2, "returned", 0, "glove"), // glove: every take returned
        txn("4", -1, "adjust", 0, "bur"),
        txn("5", 6, "adjust", 0, "gauze"),                         // stock added: not usage
        txn("6", 1, "correction", 0, "gauze", QStringLiteral("x")), // legacy undo
        txn("7", 1, "correction", 0, "gauze", QStringLiteral(" ")), // no note: not an undo
        txn("8", -9, "correction", 0, "gauze", QStringLiteral("x")),
        txn("9", 50, "received", 0, "bur"),
    };
    const QList<std::pair<QString, int>> expected{{QStringLiteral("gauze"), 2}, {QStringLiteral("bur"), 1}};
    EXPECT_EQ(consumedByItem(ledger), expected);
}
