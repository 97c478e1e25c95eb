#include "data/sync/push_plan.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
PushItem item(qint64 id, const char *table, const char *row,
              QSet<QString> keys = {QStringLiteral("id"), QStringLiteral("name")}, const char *op = "upsert")
{
    return PushItem{id, QString::fromUtf8(table), QString::fromUtf8(op), QString::fromUtf8(row), std::move(keys)};
}
std::vector<std::vector<qint64>> idsOf(const std::vector<PushBatch> &batches)
{
    std::vector<std::vector<qint64>> out;
    for (const auto &b : batches) {
        out.emplace_back();
        for (const auto &i : b)
            out.back().push_back(i.outboxId);
    }
    return out;
}
} // namespace

TEST(PushPlan, BatchesAreNeighbouringRunsOfOneTableOperationAndKeySet)
{
    using Ids = std::vector<std::vector<qint64>>;
    // an appointments change splits two patient runs
    EXPECT_EQ(idsOf(planPushBatches({item(1, "patients", "a"), item(2, "patients", "b"), item(3, "appointments", "x"),
                                     item(4, "patients", "c")})),
              (Ids{{1, 2}, {3}, {4}}));
    // one row twice goes in two requests, in order
    EXPECT_EQ(idsOf(planPushBatches({item(1, "patients", "a"), item(2, "patients", "a")})), (Ids{{1}, {2}}));
    // key sets: a change of set splits, the same keys in another order do not
    EXPECT_EQ(idsOf(planPushBatches({item(1, "patients", "a"),
                                     item(2, "patients", "b", {QStringLiteral("name"), QStringLiteral("id")}),
                                     item(3, "patients", "c", {QStringLiteral("id")}),
                                     item(4, "patients", "d", {QStringLiteral("id"), QStringLiteral("phone")})})),
              (Ids{{1, 2}, {3}, {4}}));
    // deletes of one table batch regardless of keys; an upsert between them splits
    EXPECT_EQ(idsOf(planPushBatches(
                  {item(1, "notes", "a", {}, "delete"), item(2, "notes", "b", {}, "delete"), item(3, "notes", "c")})),
              (Ids{{1, 2}, {3}}));
}

TEST(PushPlan, AuditRowsGoLastAndBatchesHoldAtMost200)
{
    std::vector<PushItem> items{item(1, "audit_log", "u1", {QStringLiteral("id")}), item(2, "providers", "p1")};
    auto plan = idsOf(planPushBatches(items));
    EXPECT_EQ(plan, (std::vector<std::vector<qint64>>{{2}, {1}}));

    std::vector<PushItem> many;
    for (int i = 0; i < 450; ++i)
        many.push_back(item(i + 1, "patients", QByteArray::number(i).constData()));
    std::vector<size_t> sizes;
    for (const auto &b : planPushBatches(many))
        sizes.push_back(b.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{200, 200, 50}));
}
