#include "data/sync/push_plan.h"

namespace orvik {

namespace {

bool joins(const PushBatch &batch, const QSet<QString> &ids, const PushItem &item)
{
    if (batch.empty() || batch.size() >= static_cast<size_t>(kPushBatchSize))
        return false;
    const PushItem &first = batch.front();
    if (item.remoteTable != first.remoteTable || item.operation != first.operation || ids.contains(item.rowId))
        return false;
    if (item.operation == QStringLiteral("upsert"))
        return item.keys.size() == first.keys.size() && first.keys.contains(item.keys);
    return true;
}

void cutLane(const std::vector<PushItem> &lane, std::vector<PushBatch> &out)
{
    PushBatch current;
    QSet<QString> ids;
    for (const PushItem &item : lane) {
        if (!joins(current, ids, item)) {
            if (!current.empty())
                out.push_back(std::move(current));
            current = {};
            ids.clear();
        }
        current.push_back(item);
        ids.insert(item.rowId);
    }
    if (!current.empty())
        out.push_back(std::move(current));
}

} // namespace

std::vector<PushBatch> planPushBatches(const std::vector<PushItem> &items)
{
    std::vector<PushItem> changes;
    std::vector<PushItem> audits;
    for (const PushItem &item : items)
        (item.remoteTable == QStringLiteral("audit_log") ? audits : changes).push_back(item);
    std::vector<PushBatch> out;
    cutLane(changes, out);
    cutLane(audits, out);
    return out;
}

} // namespace orvik
