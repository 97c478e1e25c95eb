#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace orvik {

// What the batch planner sees of one outbox row.
struct PushItem {
    qint64 outboxId = 0;
    QString remoteTable;
    QString operation;
    QString rowId;
    QSet<QString> keys; // top-level payload keys of an upsert; empty for any other operation
};

// Rows sent in one request: 1 to 200 neighbouring rows of one table and one operation, no row id
// twice, and for upserts one key set.
using PushBatch = std::vector<PushItem>;

inline constexpr int kPushBatchSize = 200;

// Outbox order in, sending order out: every audit_log row after all other rows.
std::vector<PushBatch> planPushBatches(const std::vector<PushItem> &items);

} // namespace orvik
