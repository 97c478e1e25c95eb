// The checkpoint pull: keyset pages per table, up to four tables at once, the lab scope and its fill.
#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/tables/sync_checkpoints_table.h"
#include "data/sync/pull_paging.h"
#include "data/sync/sync_engine.h"

#include <QJsonArray>

#include <algorithm>

namespace orvik {

namespace {
const QString kTag = QString::fromUtf8("SyncEngine");
// A pulled row its handler could not apply, fetched again by id at the next cycle.
const QString kRefetchPrefix = QString::fromUtf8("refetch:");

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
    static const QStringList tables{QString::fromUtf8("lab_cases"), QString::fromUtf8("patients"),
                                    QString::fromUtf8("clinic_settings")};
    return tables;
}

QString SyncEngine::checkpointKey(const QString &table, bool lab)
{
    return lab ? QString::fromUtf8("lab:") + table : table;
}

bool SyncEngine::tableInScope(const QString &table, bool lab)
{
    return !lab || labScopeTables().contains(table);
}

int SyncEngine::tablesInScope() const
{
    const bool lab = labSeatProvider && labSeatProvider();
    return static_cast<int>(std::count_if(order_.begin(), order_.end(),
                                          [lab](const QString &t) { return tableInScope(t, lab); }));
}

QCoro::Task<> SyncEngine::markLabScoped(QString table)
{
    auto pending1 = db_->insertOrIgnore(db::syncCheckpointSet(checkpointKey(table, true), std::nullopt));
    co_await std::move(pending1);
}

QCoro::Task<bool> SyncEngine::hasLabMark()
{
    auto pending2 = db_->query(QString::fromUtf8("SELECT 1 FROM sync_checkpoints WHERE remote_table = 'lab:patients'"));
    const auto rs = co_await std::move(pending2);
    co_return !rs.isEmpty();
}

QCoro::Task<> SyncEngine::forgetPull()
{
    auto pending3 = db_->execute(QString::fromUtf8("DELETE FROM sync_checkpoints WHERE remote_table IN ('patients', 'lab:patients')"),
                          {}, {QString::fromUtf8("sync_checkpoints")});
    co_await std::move(pending3);
}

QCoro::Task<> SyncEngine::setCheckpoint(QString key, QDateTime at)
{
    auto pending4 = db_->insertOrUpdate(db::syncCheckpointSet(key, at));
    co_await std::move(pending4);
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
        auto pending5 = db_->query(QString::fromUtf8("SELECT remote_table FROM sync_checkpoints WHERE remote_table LIKE 'lab:%'"));
        const auto rs = co_await std::move(pending5);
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
                auto pending6 = pullTable(h, e, marked.contains(h->remoteTable()), lab);
                co_await std::move(pending6);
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
        fireAndForget(worker(), kTag, QString::fromUtf8("pull worker"));
    auto w = shared->allDone.wait();
    co_await w;
    if (shared->error)
        std::rethrow_exception(shared->error);
    if (lab && epoch_ == e) {
        auto pending7 = fillLabSeatPatients(e);
        co_await std::move(pending7);
    }
}

QCoro::Task<> SyncEngine::pullTable(std::shared_ptr<SyncTableHandler> handler, qint64 e, bool marked, bool lab)
{
    const QString table = handler->remoteTable();
    const QString key = checkpointKey(table, lab);
    if (lab) {
        auto pending8 = markLabScoped(table);
        co_await std::move(pending8);
    }
    if (!lab) {
        auto pending9 = refetchFailed(handler, e);
        co_await std::move(pending9);
    }
    std::optional<QDateTime> start;
    if (!marked) {
        auto pending10 = db_->selectOne(db::syncCheckpointsTable(), QString::fromUtf8("remote_table = ?"), {key});
        const auto row = co_await std::move(pending10);
        if (row)
            start = db::SyncCheckpoint::fromRow(*row).lastPulledAt;
    }
    std::optional<QString> cursorAt;
    std::optional<QString> cursorId;
    std::optional<QDateTime> greatest;
    for (int page = 0; page < kMaxPages; ++page) {
        auto q = client().from(table);
        q.select();
        if (page == 0) {
            if (start)
                q.rawFilter(QString::fromUtf8("updated_at"), pullStartFilter(*start));
        } else {
            q.orFilter(keysetOrBody(*cursorAt, *cursorId));
        }
        q.order(QString::fromUtf8("updated_at"), true, true).order(QString::fromUtf8("id"), true, true).limit(kPageSize);
        auto pending11 = q.get();
        const QJsonArray rows = co_await std::move(pending11);
        for (const QJsonValue &v : rows) {
            if (epoch_ != e)
                co_return;
            const QJsonObject row = v.toObject();
            const QString id = idTextOf(row.value(QString::fromUtf8("id")));
            std::exception_ptr failed;
            try {
                auto pending12 = handler->applyRemote(row);
                co_await std::move(pending12);
            } catch (...) {
                failed = std::current_exception();
            }
            if (failed) {
                AppLogger::error(kTag, QString::fromUtf8("applyRemote failed for ") + table + QString::fromUtf8(" id=") + id
                                           + QString::fromUtf8(" (skipped)"),
                                 failed, errorStackTrace(failed));
                if (!id.isEmpty()) {
                    auto pending13 = rememberFailed(table, id);
                    co_await std::move(pending13);
                }
            }
            const QJsonValue u = row.value(QString::fromUtf8("updated_at"));
            if (u.isString()) {
                const auto at = SyncDate::parse(u.toString());
                if (at && (!greatest || at->toMSecsSinceEpoch() > greatest->toMSecsSinceEpoch()))
                    greatest = at;
                if (!row.value(QString::fromUtf8("id")).isNull() && !row.value(QString::fromUtf8("id")).isUndefined()) {
                    cursorAt = u.toString();
                    cursorId = id;
                }
            }
        }
        if (epoch_ != e)
            co_return;
        if (greatest) {
            auto pending14 = setCheckpoint(key, *greatest);
            co_await std::move(pending14);
        }
        if (marked && page == 0) {
            auto pending15 = db_->deleteWhere(db::syncCheckpointsTable(), QString::fromUtf8("remote_table = ?"),
                                      {checkpointKey(table, true)});
            co_await std::move(pending15);
        }
        if (rows.size() < kPageSize || !cursorAt || !cursorId)
            co_return;
    }
    AppLogger::warning(kTag, table + QString::fromUtf8(": still receiving full pages after ") + QString::number(kMaxPages)
                                 + QString::fromUtf8(" — giving up this cycle (does the server honour limit/order?)"));
}

QCoro::Task<> SyncEngine::rememberFailed(QString table, QString id)
{
    auto pending16 = db_->insertOrIgnore(db::syncCheckpointSet(kRefetchPrefix + table + QLatin1Char(':') + id, std::nullopt));
    co_await std::move(pending16);
}

QCoro::Task<> SyncEngine::refetchFailed(std::shared_ptr<SyncTableHandler> handler, qint64 e)
{
    const QString table = handler->remoteTable();
    const QString prefix = kRefetchPrefix + table + QLatin1Char(':');
    auto pending17 = db_->query(QString::fromUtf8("SELECT remote_table FROM sync_checkpoints WHERE substr(remote_table, 1, ?) = ?"),
                                        {static_cast<int>(prefix.size()), prefix});
    const auto rs = co_await std::move(pending17);
    QStringList ids;
    for (const auto &r : rs.rows)
        ids << r[0].toString().mid(prefix.size());
    for (int i = 0; i < ids.size(); i += kLabFillChunk) {
        if (epoch_ != e)
            co_return;
        const QStringList chunk = ids.mid(i, kLabFillChunk);
        auto q = client().from(table);
        q.select().in(QString::fromUtf8("id"), chunk);
        auto pending18 = q.get();
        const QJsonArray rows = co_await std::move(pending18);
        QSet<QString> returned;
        for (const QJsonValue &v : rows) {
            if (epoch_ != e)
                co_return;
            const QJsonObject row = v.toObject();
            const QString id = idTextOf(row.value(QString::fromUtf8("id")));
            bool ok = true;
            try {
                auto pending19 = handler->applyRemote(row);
                co_await std::move(pending19);
            } catch (...) {
                ok = false;
            }
            if (ok)
                returned.insert(id);
        }
        // Applied now, or gone from the server: either way nothing is left to fetch.
        for (const QString &id : chunk) {
            const bool onServer = std::any_of(rows.begin(), rows.end(), [&](const QJsonValue &v) {
                return idTextOf(v.toObject().value(QString::fromUtf8("id"))) == id;
            });
            if (returned.contains(id) || !onServer) {
                auto pending20 = db_->deleteWhere(db::syncCheckpointsTable(), QString::fromUtf8("remote_table = ?"), {prefix + id});
                co_await std::move(pending20);
            }
        }
    }
}

QCoro::Task<> SyncEngine::fillLabSeatPatients(qint64 e)
{
    try {
        auto patients = handler(QString::fromUtf8("patients"));
        if (!patients || !(labSeatProvider && labSeatProvider()))
            co_return;
        auto pending21 = db_->query(QString::fromUtf8(
            "SELECT DISTINCT patient_id FROM lab_cases WHERE deleted = 0 AND patient_id IS NOT NULL AND patient_id <> '' "
            "AND patient_id NOT IN (SELECT id FROM patients)"));
        const auto cases = co_await std::move(pending21);
        QStringList ids;
        for (const auto &r : cases.rows)
            ids << r[0].toString();
        if (ids.isEmpty())
            co_return;
        std::sort(ids.begin(), ids.end());
        auto pending22 = markLabScoped(QString::fromUtf8("patients"));
        co_await std::move(pending22);
        for (int i = 0; i < ids.size(); i += kLabFillChunk) {
            if (epoch_ != e)
                co_return;
            auto q = client().from(QString::fromUtf8("patients"));
            q.select().in(QString::fromUtf8("id"), ids.mid(i, kLabFillChunk));
            auto pending23 = q.get();
            const QJsonArray rows = co_await std::move(pending23);
            for (const QJsonValue &v : rows) {
                if (epoch_ != e)
                    co_return;
                auto pending24 = patients->applyRemote(v.toObject());
                co_await std::move(pending24);
            }
        }
    } catch (const std::exception &err) {
        AppLogger::info(kTag, QString::fromUtf8("lab seat: patient fill skipped: ") + errorText(err));
    }
}

} // namespace orvik
