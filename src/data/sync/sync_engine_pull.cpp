// The checkpoint pull: keyset pages per table, up to four tables at once, the lab scope and its fill.
#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/tables/sync_checkpoints_table.h"
#include "data/sync/clinic_scope.h"
#include "data/sync/pull_paging.h"
#include "data/sync/sync_engine.h"

#include <QJsonArray>

#include <algorithm>

namespace orvik {

namespace {
const QString kSyncEngineTag = QStringLiteral("SyncEngine");
// A pulled row its handler could not apply, fetched again by id at the next cycle.
const QString kRefetchPrefix = QStringLiteral("refetch:");

// The session's clinic: every pull asks for its rows only.
QString pullClinic()
{
    return SyncEngine::clinicIdProvider ? SyncEngine::clinicIdProvider() : QString();
}

QString idTextOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}
} // namespace

const QStringList &SyncEngine::labScopeTables()
{
    static const QStringList tables{QStringLiteral("lab_cases"), QStringLiteral("patients"),
                                    QStringLiteral("clinic_settings")};
    return tables;
}

QString SyncEngine::checkpointKey(const QString &table, bool lab)
{
    return lab ? QStringLiteral("lab:") + table : table;
}

bool SyncEngine::tableInScope(const QString &table, bool lab)
{
    return !lab || labScopeTables().contains(table);
}

int SyncEngine::tablesInScope() const
{
    const bool lab = labSeatProvider && labSeatProvider();
    return static_cast<int>(
        std::count_if(order_.begin(), order_.end(), [lab](const QString &t) { return tableInScope(t, lab); }));
}

QCoro::Task<> SyncEngine::markLabScoped(QString table)
{
    auto marking = markLabScoped(*db_, std::move(table));
    co_await std::move(marking);
}

QCoro::Task<> SyncEngine::markLabScoped(db::SqlExecutor &tx, QString table)
{
    auto marking = tx.insertOrIgnore(db::syncCheckpointSet(checkpointKey(table, true), std::nullopt));
    co_await std::move(marking);
}

QCoro::Task<bool> SyncEngine::hasLabMark()
{
    auto reading = hasLabMark(*db_);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> SyncEngine::hasLabMark(db::SqlExecutor &tx)
{
    auto reading = tx.query(QStringLiteral("SELECT 1 FROM sync_checkpoints WHERE remote_table = 'lab:patients'"));
    const auto rs = co_await std::move(reading);
    co_return !rs.isEmpty();
}

QCoro::Task<> SyncEngine::forgetPull()
{
    auto deleting = forgetPull(*db_);
    co_await std::move(deleting);
}

QCoro::Task<> SyncEngine::forgetPull(db::SqlExecutor &tx)
{
    auto deleting =
        tx.execute(QStringLiteral("DELETE FROM sync_checkpoints WHERE remote_table IN ('patients', 'lab:patients')"),
                   {}, {QStringLiteral("sync_checkpoints")});
    co_await std::move(deleting);
}

QCoro::Task<> SyncEngine::setCheckpoint(QString key, QDateTime at)
{
    auto writing = db_->insertOrUpdate(db::syncCheckpointSet(key, at));
    co_await std::move(writing);
}

QCoro::Task<> SyncEngine::pullAll(qint64 e)
{
    const bool lab = labSeatProvider && labSeatProvider();
    std::vector<std::shared_ptr<SyncTableHandler>> tables;
    for (const QString &t : order_)
        if (tableInScope(t, lab))
            tables.push_back(handlers_.at(t));
    if (tables.empty())
        co_return;
    QSet<QString> marked;
    if (!lab) {
        auto readingMarks =
            db_->query(QStringLiteral("SELECT remote_table FROM sync_checkpoints WHERE remote_table LIKE 'lab:%'"));
        const auto rs = co_await std::move(readingMarks);
        for (const auto &r : rs.rows)
            marked.insert(r[0].toString().mid(4));
    }
    struct Shared {
        size_t next = 0;
        int done = 0;
        int running = 0;
        std::exception_ptr error;
        OneShotSignal allDone;
    };
    auto shared = std::make_shared<Shared>();
    const int total = static_cast<int>(tables.size());
    const int workers = std::min(total, kPullWorkers);
    shared->running = workers;
    auto worker = [this, shared, tables, marked, e, lab, total]() -> QCoro::Task<> {
        while (shared->next < tables.size() && !shared->error && epoch_ == e) {
            auto h = tables[shared->next++];
            try {
                auto pulling = pullTable(h, e, marked.contains(h->remoteTable()), lab);
                co_await std::move(pulling);
            } catch (...) {
                if (!shared->error)
                    shared->error = std::current_exception();
                break;
            }
            if (epoch_ != e)
                break;
            ++shared->done;
            update({.progress = double(shared->done) / total, .tablesDone = shared->done, .tablesTotal = total});
        }
        if (--shared->running == 0)
            shared->allDone.complete();
    };
    for (int i = 0; i < workers; ++i)
        fireAndForget(worker(), kSyncEngineTag, QStringLiteral("pull worker"));
    auto w = shared->allDone.wait();
    co_await w;
    if (shared->error)
        std::rethrow_exception(shared->error);
    if (lab && epoch_ == e) {
        auto filling = fillLabSeatPatients(e);
        co_await std::move(filling);
    }
}

QCoro::Task<> SyncEngine::pullTable(std::shared_ptr<SyncTableHandler> handler, qint64 e, bool marked, bool lab)
{
    const QString table = handler->remoteTable();
    const QString key = checkpointKey(table, lab);
    if (lab) {
        auto marking = markLabScoped(table);
        co_await std::move(marking);
    }
    if (!lab) {
        auto refetching = refetchFailed(handler, e);
        co_await std::move(refetching);
        if (epoch_ != e)
            co_return;
    }
    std::optional<QDateTime> start;
    if (!marked) {
        auto readingCheckpoint = db_->selectOne(db::syncCheckpointsTable(), QStringLiteral("remote_table = ?"), {key});
        const auto row = co_await std::move(readingCheckpoint);
        if (row)
            start = db::SyncCheckpoint::fromRow(*row).lastPulledAt;
    }
    const QString clinic = pullClinic();
    std::optional<QString> cursorAt;
    std::optional<QString> cursorId;
    std::optional<QDateTime> greatest;
    for (int page = 0; page < kMaxPages; ++page) {
        auto q = client().from(table);
        q.select().eq(clinicKeyOf(table), clinic);
        if (page == 0) {
            if (start)
                q.rawFilter(QStringLiteral("updated_at"), pullStartFilter(*start));
        } else {
            q.orFilter(keysetOrBody(*cursorAt, *cursorId));
        }
        q.order(QStringLiteral("updated_at"), true, true).order(QStringLiteral("id"), true, true).limit(kPageSize);
        auto fetchingPage = q.get();
        const QJsonArray rows = co_await std::move(fetchingPage);
        for (const QJsonValue &v : rows) {
            if (epoch_ != e)
                co_return;
            const QJsonObject row = v.toObject();
            const QString id = idTextOf(row.value(QStringLiteral("id")));
            std::exception_ptr failed;
            const std::weak_ptr<int> life = life_;
            try {
                auto applying = applyPulled(handler, row);
                co_await std::move(applying);
            } catch (...) {
                failed = std::current_exception();
            }
            if (life.expired())
                co_return;
            if (failed) {
                AppLogger::error(kSyncEngineTag,
                                 QStringLiteral("applyRemote failed for ") + table + QStringLiteral(" id=") + id
                                     + QStringLiteral(" (skipped)"),
                                 failed, errorStackTrace(failed));
                if (!id.isEmpty()) {
                    auto remembering = rememberFailed(table, id);
                    co_await std::move(remembering);
                }
            }
            const QJsonValue u = row.value(QStringLiteral("updated_at"));
            if (u.isString()) {
                const auto at = SyncDate::parse(u.toString());
                if (at && (!greatest || at->toMSecsSinceEpoch() > greatest->toMSecsSinceEpoch()))
                    greatest = at;
                if (!row.value(QStringLiteral("id")).isNull() && !row.value(QStringLiteral("id")).isUndefined()) {
                    cursorAt = u.toString();
                    cursorId = id;
                }
            }
        }
        if (epoch_ != e)
            co_return;
        if (greatest) {
            auto writingCheckpoint = setCheckpoint(key, *greatest);
            co_await std::move(writingCheckpoint);
        }
        if (marked && page == 0) {
            auto clearingMark = db_->deleteWhere(db::syncCheckpointsTable(), QStringLiteral("remote_table = ?"),
                                                 {checkpointKey(table, true)});
            co_await std::move(clearingMark);
        }
        if (rows.size() < kPageSize || !cursorAt || !cursorId)
            co_return;
    }
    AppLogger::warning(kSyncEngineTag,
                       table + QStringLiteral(": still receiving full pages after ") + QString::number(kMaxPages)
                           + QStringLiteral(" — giving up this cycle (does the server honour limit/order?)"));
}

QCoro::Task<bool> SyncEngine::applyPulled(std::shared_ptr<SyncTableHandler> handler, QJsonObject row)
{
    const QString table = handler->remoteTable();
    const QString id = idTextOf(row.value(QStringLiteral("id")));
    const bool deletion = row.value(QStringLiteral("__deleted")).toBool(false);
    const auto at = SyncDate::parse(row.value(QStringLiteral("updated_at")).toVariant());
    if (!deletion && at && stamps_.isStale(table, id, *at))
        co_return false;
    // a pull in flight can outlive the engine: nothing of it is touched once it has gone
    const std::weak_ptr<int> life = life_;
    auto applying = handler->applyRemote(row);
    co_await std::move(applying);
    if (!life.expired() && !deletion && at)
        stamps_.note(table, id, *at, options_.clock->now());
    co_return true;
}

QCoro::Task<> SyncEngine::rememberFailed(QString table, QString id)
{
    auto remembering =
        db_->insertOrIgnore(db::syncCheckpointSet(kRefetchPrefix + table + QLatin1Char(':') + id, std::nullopt));
    co_await std::move(remembering);
}

QCoro::Task<> SyncEngine::refetchFailed(std::shared_ptr<SyncTableHandler> handler, qint64 e)
{
    const QString table = handler->remoteTable();
    const QString prefix = kRefetchPrefix + table + QLatin1Char(':');
    auto readingFailed =
        db_->query(QStringLiteral("SELECT remote_table FROM sync_checkpoints WHERE substr(remote_table, 1, ?) = ?"),
                   {static_cast<int>(prefix.size()), prefix});
    const auto rs = co_await std::move(readingFailed);
    QStringList ids;
    for (const auto &r : rs.rows)
        ids << r[0].toString().mid(prefix.size());
    for (int i = 0; i < ids.size(); i += kLabFillChunk) {
        if (epoch_ != e)
            co_return;
        const QStringList chunk = ids.mid(i, kLabFillChunk);
        auto q = client().from(table);
        q.select().eq(clinicKeyOf(table), pullClinic()).in(QStringLiteral("id"), chunk);
        auto fetching = q.get();
        const QJsonArray rows = co_await std::move(fetching);
        QSet<QString> returned;
        for (const QJsonValue &v : rows) {
            if (epoch_ != e)
                co_return;
            const QJsonObject row = v.toObject();
            const QString id = idTextOf(row.value(QStringLiteral("id")));
            bool ok = true;
            const std::weak_ptr<int> life = life_;
            try {
                auto applying = applyPulled(handler, row);
                co_await std::move(applying);
            } catch (...) {
                ok = false;
            }
            if (life.expired())
                co_return;
            if (ok)
                returned.insert(id);
        }
        // Applied now, or gone from the server: either way nothing is left to fetch.
        for (const QString &id : chunk) {
            const bool onServer = std::any_of(rows.begin(), rows.end(), [&](const QJsonValue &v) {
                return idTextOf(v.toObject().value(QStringLiteral("id"))) == id;
            });
            if (returned.contains(id) || !onServer) {
                auto forgetting =
                    db_->deleteWhere(db::syncCheckpointsTable(), QStringLiteral("remote_table = ?"), {prefix + id});
                co_await std::move(forgetting);
            }
        }
    }
}

QCoro::Task<> SyncEngine::fillLabSeatPatients(qint64 e)
{
    try {
        auto patients = handler(QStringLiteral("patients"));
        if (!patients || !(labSeatProvider && labSeatProvider()))
            co_return;
        auto readingCases = db_->query(QStringLiteral("SELECT DISTINCT patient_id FROM lab_cases WHERE deleted = 0 AND "
                                                      "patient_id IS NOT NULL AND patient_id <> '' "
                                                      "AND patient_id NOT IN (SELECT id FROM patients)"));
        const auto cases = co_await std::move(readingCases);
        QStringList ids;
        for (const auto &r : cases.rows)
            ids << r[0].toString();
        if (ids.isEmpty())
            co_return;
        std::sort(ids.begin(), ids.end());
        const QString clinic = pullClinic();
        auto marking = markLabScoped(QStringLiteral("patients"));
        co_await std::move(marking);
        for (int i = 0; i < ids.size(); i += kLabFillChunk) {
            if (epoch_ != e)
                co_return;
            auto q = client().from(QStringLiteral("patients"));
            q.select().eq(QStringLiteral("clinic_id"), clinic).in(QStringLiteral("id"), ids.mid(i, kLabFillChunk));
            auto fetching = q.get();
            const QJsonArray rows = co_await std::move(fetching);
            for (const QJsonValue &v : rows) {
                if (epoch_ != e)
                    co_return;
                const QJsonObject row = v.toObject();
                if (dropsOtherClinicRow(QStringLiteral("patients"), row, clinic))
                    continue;
                const std::weak_ptr<int> life = life_;
                auto applying = applyPulled(patients, row);
                co_await std::move(applying);
                if (life.expired())
                    co_return;
            }
        }
    } catch (const std::exception &err) {
        AppLogger::info(kSyncEngineTag, QStringLiteral("lab seat: patient fill skipped: ") + errorText(err));
    }
}

} // namespace orvik
