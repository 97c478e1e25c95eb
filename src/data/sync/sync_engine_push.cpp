// The outbox push: batches of neighbouring rows, the row-by-row retry and what a refusal does.
#include "core/logging/app_logger.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_errors.h"

namespace orvik {

namespace {
const QString kTag = QString::fromUtf8("SyncEngine");

json::Object payloadObject(const std::optional<QString> &payload)
{
    if (!payload)
        return {};
    const auto parsed = json::parse(*payload);
    return parsed ? parsed->toObject() : json::Object{};
}

QByteArray bytesOf(const json::Value &v) { return json::write(v).toUtf8(); }
} // namespace

struct SyncEngine::OutboxRow {
    db::OutboxEntry entry;
};

QCoro::Task<> SyncEngine::push(std::optional<qint64> epochArg)
{
    const qint64 e = epochArg.value_or(epoch_);
    auto pending1 = db_->select(db::outboxEntriesTable(), QString::fromUtf8("attempts > ?"), {kParkedAt},
                                           QString::fromUtf8("id"));
    const auto rows = co_await std::move(pending1);
    std::map<qint64, OutboxRow> byId;
    std::vector<PushItem> items;
    for (const auto &r : rows) {
        OutboxRow row{db::OutboxEntry::fromRow(r)};
        PushItem item{row.entry.id, row.entry.remoteTable, row.entry.operation, row.entry.rowId, {}};
        if (row.entry.operation == QString::fromUtf8("upsert")) {
            const json::Object payload = payloadObject(row.entry.payload);
            item.keys = QSet<QString>(payload.keys().begin(), payload.keys().end());
        }
        items.push_back(std::move(item));
        byId.emplace(row.entry.id, std::move(row));
    }
    int held = 0;
    for (const PushBatch &batch : planPushBatches(items)) {
        if (epoch_ != e)
            co_return;
        std::vector<OutboxRow> batchRows;
        for (const PushItem &item : batch)
            batchRows.push_back(byId.at(item.outboxId));
        if (batch.size() == 1) {
            auto pending2 = pushOne(batchRows.front());
            held += co_await std::move(pending2);
            continue;
        }
        std::exception_ptr error;
        try {
            auto pending3 = sendBatch(batch, batchRows);
            co_await std::move(pending3);
        } catch (const SyncInterrupted &) {
            throw;
        } catch (...) {
            error = std::current_exception();
        }
        if (!error)
            continue;
        const SyncErrorKind kind = classifySyncError(error);
        if (kind == SyncErrorKind::network || kind == SyncErrorKind::server) {
            std::vector<qint64> ids;
            for (const auto &r : batchRows)
                ids.push_back(r.entry.id);
            auto pending4 = recordTransient(ids, describeSyncError(error));
            co_await std::move(pending4);
            std::rethrow_exception(error);
        }
        AppLogger::info(kTag, QString::fromUtf8("bulk %1 of %2 %3 rows refused (%4) — retrying row by row")
                                  .arg(batch.front().operation)
                                  .arg(batch.size())
                                  .arg(batch.front().remoteTable, describeSyncError(error)));
        for (const OutboxRow &row : batchRows) {
            if (epoch_ != e)
                co_return;
            auto pending5 = pushOne(row);
            held += co_await std::move(pending5);
        }
    }
    if (epoch_ == e && (held > 0 || status_.value().held > 0))
        update({.held = held});
}

QCoro::Task<> SyncEngine::sendBatch(PushBatch batch, std::vector<OutboxRow> rows)
{
    const QString table = batch.front().remoteTable;
    QList<qint64> ids;
    for (const auto &r : rows)
        ids << r.entry.id;
    fault(FaultPoint::beforeSend);
    if (batch.front().operation == QString::fromUtf8("delete")) {
        QStringList rowIds;
        for (const auto &r : rows)
            rowIds << r.entry.rowId;
        auto q = client().from(table);
        q.in(QString::fromUtf8("id"), rowIds);
        auto pending6 = q.remove();
        co_await std::move(pending6);
    } else {
        const QDateTime t = SyncClock::now();
        json::Array body;
        for (const auto &r : rows)
            body.append(stampedForPush(payloadObject(r.entry.payload), t));
        auto q = client().from(table);
        auto pending7 = q.upsert(bytesOf(body), ignoresDuplicates(table));
        co_await std::move(pending7);
    }
    fault(FaultPoint::afterServerCommit);
    fault(FaultPoint::beforeLocalDelete);
    QStringList marks;
    QVariantList args;
    for (qint64 id : ids) {
        marks << QString::fromUtf8("?");
        args << id;
    }
    auto pending8 = db_->execute(QString::fromUtf8("DELETE FROM outbox_entries WHERE id IN (") + marks.join(QLatin1Char(','))
                              + QLatin1Char(')'),
                          args, {QString::fromUtf8("outbox_entries")});
    co_await std::move(pending8);
}

QCoro::Task<int> SyncEngine::pushOne(OutboxRow row)
{
    const db::OutboxEntry &entry = row.entry;
    std::exception_ptr error;
    try {
        fault(FaultPoint::beforeSend);
        auto q = client().from(entry.remoteTable);
        if (entry.operation == QString::fromUtf8("delete")) {
            q.eq(QString::fromUtf8("id"), entry.rowId);
            auto pending9 = q.remove();
            co_await std::move(pending9);
        } else {
            const json::Object body = stampedForPush(payloadObject(entry.payload), SyncClock::now());
            auto pending10 = q.upsert(bytesOf(body), ignoresDuplicates(entry.remoteTable));
            co_await std::move(pending10);
        }
        fault(FaultPoint::afterServerCommit);
    } catch (const SyncInterrupted &) {
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        const QString errText = errorText(error);
        const QString what = entry.operation + QLatin1Char(' ') + entry.remoteTable + QString::fromUtf8(" id=") + entry.rowId;
        if (isTransientSyncError(error)) {
            auto pending11 = recordTransient({entry.id}, describeSyncError(error));
            co_await std::move(pending11);
            std::rethrow_exception(error);
        }
        const PushRefusal refusal = pushRefusalOf(error);
        if (refusal.refused) {
            const qint64 attempts = refusal.rowValidation ? (entry.attempts < 0 ? entry.attempts - 1 : -1) : 0;
            auto pending12 = db_->execute(QString::fromUtf8("UPDATE outbox_entries SET attempts = ?, last_error = ? WHERE id = ?"),
                                  {attempts, errText, entry.id}, {QString::fromUtf8("outbox_entries")});
            co_await std::move(pending12);
            if (attempts <= kParkedAt)
                AppLogger::error(kTag, QString::fromUtf8("Parking outbox row %1 (%2): payload permanently refused by the "
                                                      "server; preserved but no longer retried: %3")
                                           .arg(entry.id)
                                           .arg(what, errText));
            else
                AppLogger::warning(kTag, QString::fromUtf8("push refused by server (%1): held for retry, not counted "
                                                        "toward drop: %2")
                                             .arg(what, errText));
            co_return 1;
        }
        // Not a refusal the server explains: counted, and after the last attempt kept aside
        // (parked) rather than deleted, so no change leaves the outbox unsent without trace.
        const qint64 attempts = std::max<qint64>(entry.attempts, 0) + 1;
        const bool park = attempts >= kMaxAttempts;
        auto pending13 = db_->execute(QString::fromUtf8("UPDATE outbox_entries SET attempts = ?, last_error = ? WHERE id = ?"),
                              {park ? qint64(kParkedAt) : attempts, errText, entry.id},
                              {QString::fromUtf8("outbox_entries")});
        co_await std::move(pending13);
        AppLogger::warning(kTag, QString::fromUtf8("push rejected (%1, attempt %2/%3): %4")
                                     .arg(what)
                                     .arg(attempts)
                                     .arg(kMaxAttempts)
                                     .arg(errText));
        if (park)
            AppLogger::error(kTag, QString::fromUtf8("Parking poison outbox entry %1 after %2 attempts; preserved but no "
                                                  "longer retried: %3")
                                       .arg(entry.id)
                                       .arg(kMaxAttempts)
                                       .arg(errText));
        co_return 0;
    }
    fault(FaultPoint::beforeLocalDelete);
    auto pending14 = db_->deleteWhere(db::outboxEntriesTable(), QString::fromUtf8("id = ?"), {entry.id});
    co_await std::move(pending14);
    co_return 0;
}

QCoro::Task<> SyncEngine::recordTransient(std::vector<qint64> ids, QString description)
{
    for (qint64 id : ids) {
        auto pending15 = db_->execute(QString::fromUtf8("UPDATE outbox_entries SET last_error = ? WHERE id = ?"), {description, id},
                              {QString::fromUtf8("outbox_entries")});
        co_await std::move(pending15);
    }
}

} // namespace orvik
