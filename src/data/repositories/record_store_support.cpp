#include "data/repositories/record_store_support.h"

#include "data/repositories/store_frame.h"

#include <memory>

namespace orvik::record {

QCoro::Task<bool> writeAndQueueStored(SyncEngine &engine, RowWrite how, db::Companion values, QStringList except)
{
    const WriteStamp stamp = store::beginWrite(engine, values.table().sqlName);
    values.set(QStringLiteral("updated_at"), stamp.now);
    auto queued = std::make_shared<bool>(false);
    SyncEngine::WriteBody body = [how, values, except, queued](WriteScope &write) -> QCoro::Task<> {
        const auto &table = values.table();
        const QString id = values.value(QStringLiteral("id")).toString();
        qint64 changed = 0;
        if (how == RowWrite::upsert) {
            auto upserting = write.db().insertOrUpdate(values);
            changed = co_await std::move(upserting);
        } else if (how == RowWrite::insertOrIgnore) {
            auto inserting = write.db().insertOrIgnore(values);
            co_await std::move(inserting);
            changed = 1; // a line already there is queued again as it stands
        } else {
            auto updating = write.db().update(values, QStringLiteral("id = ?"), QVariantList{id});
            changed = co_await std::move(updating);
        }
        if (changed == 0)
            co_return;
        auto rereading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        auto queueing = write.enqueueUpsert(table.sqlName, id, store::payloadOfRow(*stored, except));
        co_await std::move(queueing);
        *queued = true;
    };
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *queued;
}

QCoro::Task<bool> markDeletedAndQueueStored(SyncEngine &engine, const db::TableDef &table, QString id, QStringList except)
{
    db::Companion changes(table);
    changes.set(QStringLiteral("id"), id);
    changes.set(QStringLiteral("deleted"), true);
    auto deleting = writeAndQueueStored(engine, RowWrite::updateById, std::move(changes), std::move(except));
    co_return co_await std::move(deleting);
}

} // namespace orvik::record
