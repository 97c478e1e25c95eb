#include "data/local/tables/outbox_entries_table.h"

#include <QHash>

namespace orvik::db {

const TableDef &outboxEntriesTable()
{
    static const TableDef table{
        QStringLiteral("outbox_entries"),
        {
            integer(QStringLiteral("id")).autoIncrementing(),
            text(QStringLiteral("remote_table")),
            text(QStringLiteral("row_id")),
            text(QStringLiteral("operation")),
            text(QStringLiteral("payload")).orNull(),
            dateTime(QStringLiteral("created_at")),
            integer(QStringLiteral("attempts")).withDefault(QStringLiteral("0")),
            text(QStringLiteral("last_error")).orNull(),
        },
        {QStringLiteral("id")},
        {},
        QStringLiteral("OutboxEntry"),
    };
    return table;
}

OutboxEntry OutboxEntry::fromRow(const TableRow &row)
{
    OutboxEntry e;
    e.id = row.integer(QStringLiteral("id"));
    e.remoteTable = row.text(QStringLiteral("remote_table"));
    e.rowId = row.text(QStringLiteral("row_id"));
    e.operation = row.text(QStringLiteral("operation"));
    e.payload = row.textOrNull(QStringLiteral("payload"));
    e.createdAt = row.dateTime(QStringLiteral("created_at"));
    e.attempts = row.integer(QStringLiteral("attempts"));
    e.lastError = row.textOrNull(QStringLiteral("last_error"));
    return e;
}

namespace {
QVariant orNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}
} // namespace

TableRow OutboxEntry::toRow() const
{
    return TableRow(outboxEntriesTable(),
                    {id, remoteTable, rowId, operation, orNull(payload), createdAt, attempts, orNull(lastError)});
}

bool OutboxEntry::operator==(const OutboxEntry &o) const
{
    return id == o.id && remoteTable == o.remoteTable && rowId == o.rowId && operation == o.operation
        && payload == o.payload && createdAt == o.createdAt && attempts == o.attempts && lastError == o.lastError;
}

size_t qHash(const OutboxEntry &e, size_t seed)
{
    return qHashMulti(seed, e.id, e.remoteTable, e.rowId, e.operation, e.payload.value_or(QString()),
                      e.payload.has_value(), e.createdAt.toMSecsSinceEpoch(), e.attempts,
                      e.lastError.value_or(QString()), e.lastError.has_value());
}

Companion outboxEntryInsert(const QString &remoteTable, const QString &rowId, const QString &operation,
                            const std::optional<QString> &payload, const QDateTime &createdAt)
{
    return Companion::of(outboxEntriesTable(),
                         {{QStringLiteral("remote_table"), remoteTable},
                          {QStringLiteral("row_id"), rowId},
                          {QStringLiteral("operation"), operation},
                          {QStringLiteral("payload"), orNull(payload)},
                          {QStringLiteral("created_at"), createdAt}});
}

} // namespace orvik::db
