#include "data/sync/row_stamp_memory.h"

namespace orvik {

namespace {
qint64 windowStart(const QDateTime &now)
{
    return now.toMSecsSinceEpoch() - std::chrono::milliseconds(RowStampMemory::kWindow).count();
}
} // namespace

QString RowStampMemory::keyOf(const QString &table, const QString &id)
{
    return table + QChar(u'\0') + id;
}

void RowStampMemory::note(const QString &table, const QString &id, const QDateTime &at, const QDateTime &now)
{
    if (!at.isValid() || id.isEmpty())
        return;
    const qint64 ms = at.toMSecsSinceEpoch();
    if (ms < windowStart(now))
        return;
    qint64 &kept = stamps_[keyOf(table, id)];
    if (ms > kept)
        kept = ms;
}

bool RowStampMemory::isStale(const QString &table, const QString &id, const QDateTime &at) const
{
    if (!at.isValid())
        return false;
    const auto it = stamps_.constFind(keyOf(table, id));
    return it != stamps_.constEnd() && at.toMSecsSinceEpoch() < *it;
}

void RowStampMemory::prune(const QDateTime &now)
{
    const qint64 start = windowStart(now);
    stamps_.removeIf([start](const auto &entry) { return entry.value() < start; });
}

} // namespace orvik
