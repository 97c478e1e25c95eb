#include "data/repositories/treatment_store_support.h"

#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik::treatment {

QCoro::Task<> write(SyncEngine &engine, const QString &table, SyncEngine::WriteBody body)
{
    const WriteStamp stamp = store::beginWrite(engine, table);
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<std::optional<db::TableRow>> enqueueReadBack(WriteScope &write, const db::TableDef &table, QString id,
                                                         PayloadOf payloadOf)
{
    auto rereading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
    const auto stored = co_await std::move(rereading);
    if (!stored)
        co_return std::nullopt;
    auto queueing = write.enqueueUpsert(table.sqlName, id, chart::stamped(payloadOf(*stored), write.now()));
    co_await std::move(queueing);
    co_return stored;
}

QCoro::Task<bool> queuedUpsertCarries(db::SqlExecutor &tx, QString table, QString id,
                                      std::function<bool(const json::Object &)> carries)
{
    auto asking = SyncEngine::hasQueued(tx, table, id);
    if (!co_await std::move(asking))
        co_return false;
    auto reading = tx.select(db::outboxEntriesTable(), QStringLiteral("remote_table = ? AND row_id = ?"),
                             QVariantList{table, id}, QStringLiteral("id"));
    const auto rows = co_await std::move(reading);
    for (const auto &row : rows) {
        const auto entry = db::OutboxEntry::fromRow(row);
        if (entry.operation != QStringLiteral("upsert"))
            continue;
        const auto parsed = json::parse(entry.payload.value_or(QString()));
        if (!parsed || !parsed->isObject() || carries(parsed->toObject()))
            co_return true;
    }
    co_return false;
}

json::Object pick(const json::Object &full, const QStringList &keys)
{
    json::Object out;
    for (const auto &key : keys)
        out.insert(key, full.value(key));
    return out;
}

} // namespace orvik::treatment
