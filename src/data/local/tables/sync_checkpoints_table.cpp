#include "data/local/tables/sync_checkpoints_table.h"

#include <QHash>

namespace orvik::db {

const TableDef &syncCheckpointsTable()
{
    static const TableDef table{
        QStringLiteral("sync_checkpoints"),
        {
            text(QStringLiteral("remote_table")),
            dateTime(QStringLiteral("last_pulled_at")).orNull(),
        },
        {QStringLiteral("remote_table")},
        {},
        QStringLiteral("SyncCheckpoint"),
    };
    return table;
}

SyncCheckpoint SyncCheckpoint::fromRow(const TableRow &row)
{
    return SyncCheckpoint{row.text(QStringLiteral("remote_table")), row.dateTimeOrNull(QStringLiteral("last_pulled_at"))};
}

TableRow SyncCheckpoint::toRow() const
{
    return TableRow(syncCheckpointsTable(), {remoteTable, lastPulledAt ? QVariant(*lastPulledAt) : QVariant()});
}

size_t qHash(const SyncCheckpoint &c, size_t seed)
{
    return qHashMulti(seed, c.remoteTable, c.lastPulledAt ? c.lastPulledAt->toMSecsSinceEpoch() : 0,
                      c.lastPulledAt.has_value());
}

Companion syncCheckpointSet(const QString &remoteTable, const std::optional<QDateTime> &lastPulledAt)
{
    return Companion::of(syncCheckpointsTable(),
                         {{QStringLiteral("remote_table"), remoteTable},
                          {QStringLiteral("last_pulled_at"), lastPulledAt ? QVariant(*lastPulledAt) : QVariant()}});
}

} // namespace orvik::db
