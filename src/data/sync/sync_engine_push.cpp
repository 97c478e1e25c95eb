// The outbox push: batches of neighbouring rows, the row-by-row retry and what a refusal does.
#include "core/logging/app_logger.h"
#include "core/monitoring/error_scrubber.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_errors.h"

namespace orvik {

namespace {
const QString kSyncEngineTag = QStringLiteral("SyncEngine");

json::Object payloadObject(const std::optional<QString> &payload)
{
    if (!payload)
        return {};
    const auto parsed = json::parse(*payload);
    return parsed ? parsed->toObject() : json::Object{};
}

QByteArray bytesOf(const json::Value &v)
{
    return json::write(v).toUtf8();
}
} // namespace

struct SyncEngine::OutboxRow {
    db::OutboxEntry entry;
};

QCoro::Task<> SyncEngine::push(std::optional<qint64> epochArg)
{
    const qint64 e = epochArg.value_or(epoch_);
    auto outboxRead =
        db_->select(db::outboxEntriesTable(), QStringLiteral("attempts > ?"), {kParkedAt}, QStringLiteral("id"));
    const auto rows = co_await std::move(outboxRead);
    std::map<qint64, OutboxRow> byId;
    std::vector<PushItem> items;
    for (const auto &r : rows) {
        OutboxRow row{db::OutboxEntry::fromRow(r)};
        PushItem item{row.entry.id, row.entry.remoteTable, row.entry.operation, row.entry.rowId, {}};
        if (row.entry.operation == QStringLiteral("upsert")) {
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
            auto singlePush = pushOne(batchRows.front());
            held += co_await std::move(singlePush);
            continue;
        }
        std::exception_ptr error;
        try {
            auto batchSend = sendBatch(batch, batchRows);
            co_await std::move(batchSend);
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
            auto recordingBatch = recordTransient(ids, describeSyncError(error));
            co_await std::move(recordingBatch);
            std::rethrow_exception(error);
        }
        AppLogger::info(kSyncEngineTag,
                        QStringLiteral("bulk %1 of %2 %3 rows refused (%4) — retrying row by row")
                            .arg(batch.front().operation)
                            .arg(batch.size())
                            .arg(batch.front().remoteTable, ErrorScrubber::scrubRefusal(describeSyncError(error))));
        for (const OutboxRow &row : batchRows) {
            if (epoch_ != e)
                co_return;
            auto rowPush = pushOne(row);
            held += co_await std::move(rowPush);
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
    if (batch.front().operation == QStringLiteral("delete")) {
        QStringList rowIds;
        for (const auto &r : rows)
            rowIds << r.entry.rowId;
        auto q = client().from(table);
        q.in(QStringLiteral("id"), rowIds);
        auto batchDelete = q.remove();
        co_await std::move(batchDelete);
    } else {
        const QDateTime t = SyncClock::now();
        json::Array body;
        for (const auto &r : rows)
            body.append(stampedForPush(payloadObject(r.entry.payload), t));
        auto q = client().from(table);
        auto batchUpsert = q.upsert(bytesOf(body), ignoresDuplicates(table));
        co_await std::move(batchUpsert);
    }
    fault(FaultPoint::afterServerCommit);
    fault(FaultPoint::beforeLocalDelete);
    QStringList marks;
    QVariantList args;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        args << id;
    }
    auto sentDelete = db_->execute(QStringLiteral("DELETE FROM outbox_entries WHERE id IN (")
                                       + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                   args, {QStringLiteral("outbox_entries")});
    co_await std::move(sentDelete);
}

QCoro::Task<int> SyncEngine::pushOne(OutboxRow row)
{
    const db::OutboxEntry &entry = row.entry;
    std::exception_ptr error;
    try {
        fault(FaultPoint::beforeSend);
        auto q = client().from(entry.remoteTable);
        if (entry.operation == QStringLiteral("delete")) {
            q.eq(QStringLiteral("id"), entry.rowId);
            auto rowDelete = q.remove();
            co_await std::move(rowDelete);
        } else {
            const json::Object body = stampedForPush(payloadObject(entry.payload), SyncClock::now());
            auto rowUpsert = q.upsert(bytesOf(body), ignoresDuplicates(entry.remoteTable));
            co_await std::move(rowUpsert);
        }
        fault(FaultPoint::afterServerCommit);
    } catch (const SyncInterrupted &) {
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        const QString errText = errorText(error);
        // the log gets the refusal without the row values a constraint error quotes; the outbox keeps it whole
        const QString loggedText = ErrorScrubber::scrubRefusal(errText);
        const QString what =
            entry.operation + QLatin1Char(' ') + entry.remoteTable + QStringLiteral(" id=") + entry.rowId;
        if (isTransientSyncError(error)) {
            auto recordingRow = recordTransient({entry.id}, describeSyncError(error));
            co_await std::move(recordingRow);
            std::rethrow_exception(error);
        }
        const PushRefusal refusal = pushRefusalOf(error);
        if (refusal.refused) {
            const qint64 attempts = refusal.rowValidation ? (entry.attempts < 0 ? entry.attempts - 1 : -1) : 0;
            auto holding =
                db_->execute(QStringLiteral("UPDATE outbox_entries SET attempts = ?, last_error = ? WHERE id = ?"),
                             {attempts, errText, entry.id}, {QStringLiteral("outbox_entries")});
            co_await std::move(holding);
            if (attempts <= kParkedAt)
                AppLogger::error(kSyncEngineTag,
                                 QStringLiteral("Parking outbox row %1 (%2): payload permanently refused by the "
                                                "server; preserved but no longer retried: %3")
                                     .arg(entry.id)
                                     .arg(what, loggedText));
            else
                AppLogger::warning(kSyncEngineTag,
                                   QStringLiteral("push refused by server (%1): held for retry, not counted "
                                                  "toward drop: %2")
                                       .arg(what, loggedText));
            co_return 1;
        }
        // Not a refusal the server explains: counted, and after the last attempt kept aside
        // (parked) rather than deleted, so no change leaves the outbox unsent without trace.
        const qint64 attempts = std::max<qint64>(entry.attempts, 0) + 1;
        const bool park = attempts >= kMaxAttempts;
        auto counting =
            db_->execute(QStringLiteral("UPDATE outbox_entries SET attempts = ?, last_error = ? WHERE id = ?"),
                         {park ? qint64(kParkedAt) : attempts, errText, entry.id}, {QStringLiteral("outbox_entries")});
        co_await std::move(counting);
        AppLogger::warning(
            kSyncEngineTag,
            QStringLiteral("push rejected (%1, attempt %2/%3): %4").arg(what).arg(attempts).arg(kMaxAttempts).arg(loggedText));
        if (park)
            AppLogger::error(kSyncEngineTag,
                             QStringLiteral("Parking poison outbox entry %1 after %2 attempts; preserved but no "
                                            "longer retried: %3")
                                 .arg(entry.id)
                                 .arg(kMaxAttempts)
                                 .arg(loggedText));
        co_return 0;
    }
    fault(FaultPoint::beforeLocalDelete);
    auto sentRowDelete = db_->deleteWhere(db::outboxEntriesTable(), QStringLiteral("id = ?"), {entry.id});
    co_await std::move(sentRowDelete);
    co_return 0;
}

QCoro::Task<> SyncEngine::recordTransient(std::vector<qint64> ids, QString description)
{
    for (qint64 id : ids) {
        auto recording = db_->execute(QStringLiteral("UPDATE outbox_entries SET last_error = ? WHERE id = ?"),
                                      {description, id}, {QStringLiteral("outbox_entries")});
        co_await std::move(recording);
    }
}

} // namespace orvik
