#include "domain/use_cases/inventory/stock_balance.h"

#include "domain/entities/status_words.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace orvik {

namespace {

// Sums stay in 64 bits and come back clamped to an int, so a corrupt ledger cannot overflow.
int clampedInt(long long sum)
{
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

long long sumOf(const QList<InventoryTransaction> &transactions)
{
    long long sum = 0;
    for (const InventoryTransaction &t : transactions)
        sum += t.delta;
    return sum;
}

bool isUsage(const InventoryTransaction &t)
{
    if (t.reason == InventoryReasonWord::used || t.reason == InventoryReasonWord::returned)
        return true;
    if (t.reason == InventoryReasonWord::adjust)
        return t.delta < 0;
    if (t.reason == InventoryReasonWord::correction) // a legacy undo of a take
        return t.delta > 0 && t.note && !t.note->trimmed().isEmpty();
    return false;
}

} // namespace

int onHand(const QList<InventoryTransaction> &transactions)
{
    return clampedInt(std::max(0LL, sumOf(transactions)));
}

int ledgerSum(const QList<InventoryTransaction> &transactions)
{
    return clampedInt(sumOf(transactions));
}

QList<StockHistoryLine> withRunningBalance(const QList<InventoryTransaction> &transactions)
{
    QList<const InventoryTransaction *> order;
    for (const InventoryTransaction &t : transactions)
        if (t.reason == InventoryReasonWord::baseline)
            order.append(&t);
    for (auto it = transactions.crbegin(); it != transactions.crend(); ++it)
        if (it->reason != InventoryReasonWord::baseline)
            order.append(&*it);

    QList<StockHistoryLine> lines;
    lines.reserve(order.size());
    long long sum = 0;
    for (const InventoryTransaction *t : order) {
        sum += t->delta;
        lines.append({clampedInt(std::max(0LL, sum)), *t});
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

bool hasBaseline(const QString &itemId, const QList<InventoryTransaction> &transactions)
{
    const QString id = InventoryTxnReason::baselineId(itemId);
    return std::any_of(transactions.begin(), transactions.end(),
                       [&](const InventoryTransaction &t) { return t.id == id; });
}

QList<std::pair<QString, int>> consumedByItem(const QList<InventoryTransaction> &transactions)
{
    QStringList order;
    QHash<QString, long long> totals;
    for (const InventoryTransaction &t : transactions) {
        if (!isUsage(t))
            continue;
        if (!totals.contains(t.itemId))
            order.append(t.itemId);
        totals[t.itemId] -= t.delta;
    }
    QList<std::pair<QString, int>> out;
    for (const QString &item : order)
        if (totals.value(item) > 0)
            out.append({item, clampedInt(totals.value(item))});
    return out;
}

} // namespace orvik
