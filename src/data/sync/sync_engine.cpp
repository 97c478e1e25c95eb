#include "data/sync/sync_engine.h"

#include "core/async/fire_and_forget.h"
#include "core/monitoring/local_write_counter.h"
#include "core/utils/duration_text.h"
#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/session/clinic_session.h"
#include "data/local/table/sql_value.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/sync/realtime/realtime_feed.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_errors.h"

#include <QUuid>

namespace orvik {

namespace {
const QString kSyncEngineTag = QString::fromUtf8("SyncEngine");

bool gateExempt(const QString &table)
{
    return table == QString::fromUtf8("audit_log") || table == QString::fromUtf8("account_deletion_requests");
}

bool auditExempt(const QString &table)
{
    return table == QString::fromUtf8("audit_log") || table == QString::fromUtf8("alerts")
        || table == QString::fromUtf8("alert_receipts");
}

} // namespace

std::function<bool()> SyncEngine::labSeatProvider;
std::function<QString()> SyncEngine::clinicIdProvider;
std::function<bool()> SyncEngine::deviceGateDeniesWrites;
std::function<bool()> SyncEngine::deviceGateDeniesSync;
SyncEngine::PluginFactory SyncEngine::pluginFactory;

void SyncEngine::resetProvidersForTests()
{
    labSeatProvider = [] { return ClinicSession::instance().role == UserRole::lab; };
    clinicIdProvider = [] { return ClinicSession::instance().clinicId; };
    deviceGateDeniesWrites = [] { return false; };
    deviceGateDeniesSync = [] { return false; };
    pluginFactory = nullptr;
    globalStatus().set(SyncSnapshot{});
}

namespace {
// Installs the defaults once.
const bool kProvidersInstalled = [] {
    SyncEngine::labSeatProvider = [] { return ClinicSession::instance().role == UserRole::lab; };
    SyncEngine::clinicIdProvider = [] { return ClinicSession::instance().clinicId; };
    SyncEngine::deviceGateDeniesWrites = [] { return false; };
    SyncEngine::deviceGateDeniesSync = [] { return false; };
    return true;
}();
} // namespace

Observable<SyncSnapshot> &SyncEngine::globalStatus()
{
    static Observable<SyncSnapshot> global;
    return global;
}

SyncEngine::SyncEngine(std::shared_ptr<db::AppDatabase> database, Options options)
    : db_(std::move(database)), options_(std::move(options))
{
    (void)kProvidersInstalled;
    if (!options_.clock)
        options_.clock = &Clock::system();
}

SyncEngine::~SyncEngine()
{
    ++epoch_;
    for (auto &p : plugins_)
        p->stop();
}

SupabaseClient &SyncEngine::client() const
{
    return options_.client ? options_.client() : SupabaseClient::instance();
}

void SyncEngine::fault(FaultPoint point) const
{
    if (options_.faultHook)
        options_.faultHook(point);
}

void SyncEngine::registerHandler(std::shared_ptr<SyncTableHandler> handler)
{
    const QString table = handler->remoteTable();
    if (!handlers_.count(table))
        order_ << table;
    handlers_[table] = std::move(handler);
}

std::shared_ptr<SyncTableHandler> SyncEngine::handler(const QString &table) const
{
    auto it = handlers_.find(table);
    return it == handlers_.end() ? nullptr : it->second;
}

void SyncEngine::assertCanWrite(const QString &table) const
{
    LocalDataGeneration::assertCurrent();
    if (!gateExempt(table) && deviceGateDeniesWrites && deviceGateDeniesWrites())
        throw WriteBlockedException();
}

WriteStamp SyncEngine::beginWrite(const QString &table) const
{
    assertCanWrite(table);
    return WriteStamp{table, SyncClock::now(), LocalDataGeneration::current()};
}

QString SyncEngine::auditOperationFor(const json::Object &payload)
{
    const json::Value &deleted = payload.value(QStringLiteral("deleted"));
    return deleted.isBool() && deleted.toBool() ? QStringLiteral("delete") : QStringLiteral("upsert");
}

QCoro::Task<> SyncEngine::commitWrite(WriteStamp stamp, WriteBody body)
{
    // Refused before the transaction starts: nothing of a stale job is written.
    LocalDataGeneration::assertCurrent(stamp.tag);
    auto queued = std::make_shared<std::vector<std::pair<QString, QString>>>();
    std::function<QCoro::Task<>(db::SqlExecutor &)> transactionBody = [this, stamp, body,
                                                                       queued](db::SqlExecutor &tx) -> QCoro::Task<> {
        WriteScope scope(*this, tx, stamp);
        auto running = body(scope);
        co_await std::move(running);
        // a hand-over during any await of the write undoes all of it
        LocalDataGeneration::assertCurrent(stamp.tag);
        *queued = scope.queuedRows_;
    };
    // the counts are read in the commit's own worker job
    auto committing = db_->transactionThenRead(transactionBody, countsStatement());
    const db::ResultSet counts = co_await std::move(committing);
    if (queued->empty())
        co_return;
    const QDateTime now = options_.clock->now();
    for (const auto &[table, rowId] : *queued)
        stamps_.note(table, rowId, stamp.now, now);
    fault(FaultPoint::afterCommit);
    if (counts.isEmpty()) {
        auto recounting = recount();
        co_await std::move(recounting);
    } else {
        applyCounts(counts);
    }
    fireAndForget(syncNow(), kSyncEngineTag, QStringLiteral("sync cycle"));
}

QCoro::Task<> SyncEngine::enqueueUpsert(QString table, QString rowId, json::Object payload)
{
    // Checked before the first suspension, while the caller's generation tag is current; the gate
    // first, so a denied device hears that even from a stale job.
    if (!gateExempt(table) && deviceGateDeniesWrites && deviceGateDeniesWrites())
        throw WriteBlockedException();
    const std::optional<GenerationTag> tag = LocalDataGeneration::current();
    LocalDataGeneration::assertCurrent(tag);
    WriteStamp stamp{table, SyncClock::now(), tag};
    WriteBody body = [table, rowId, payload](WriteScope &write) -> QCoro::Task<> {
        auto queueing = write.enqueueUpsert(table, rowId, payload);
        co_await std::move(queueing);
    };
    auto writing = commitWrite(std::move(stamp), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> WriteScope::enqueueUpsert(QString table, QString rowId, json::Object payload)
{
    if (!gateExempt(table) && SyncEngine::deviceGateDeniesWrites && SyncEngine::deviceGateDeniesWrites())
        throw WriteBlockedException();
    LocalDataGeneration::assertCurrent(stamp_.tag);
    if (queuedRows_.empty())
        engine_.fault(SyncFaultPoint::afterLocalWrite);
    // The outbox row, then the audit row: best effort, a savepoint lets its failure go without undoing the
    // change. The outbox row, the savepoint, the two audit rows and the release go to the database in one
    // round trip.
    std::vector<db::Statement> statements;
    statements.push_back(engine_.outboxRowStatement(table, rowId, payload));
    bool auditing = !auditExempt(table);
    if (auditing) {
        try {
            std::vector<db::Statement> audit = engine_.auditRowStatements(table, rowId, std::move(payload));
            statements.push_back(db::Statement{QStringLiteral("SAVEPOINT audit_row"), {}, {}});
            for (db::Statement &s : audit)
                statements.push_back(std::move(s));
            statements.push_back(db::Statement{QStringLiteral("RELEASE audit_row"), {}, {}});
        } catch (const std::exception &e) {
            AppLogger::info(kSyncEngineTag, QStringLiteral("audit log skipped: ") + errorText(e));
            auditing = false;
        }
    }
    bool audited = auditing;
    std::exception_ptr failed;
    try {
        auto writing = tx_.runAll(std::move(statements));
        co_await std::move(writing);
    } catch (const std::exception &) {
        if (!auditing)
            throw;
        failed = std::current_exception();
        audited = false;
    }
    if (failed) {
        // Nothing is left of the audit row. The savepoint is open only when the outbox row was written: when
        // it cannot be rolled back to, the outbox row (or the savepoint) failed, and so does the write.
        std::vector<db::Statement> undo;
        undo.push_back(db::Statement{QStringLiteral("ROLLBACK TO audit_row"), {}, {}});
        undo.push_back(db::Statement{QStringLiteral("RELEASE audit_row"), {}, {}});
        // the outbox row stands: its table is announced with the commit, as a write of its own would be
        undo.push_back(db::Statement{QStringLiteral("UPDATE outbox_entries SET attempts = attempts WHERE rowid = "
                                                    "(SELECT MAX(rowid) FROM outbox_entries)"),
                                     {},
                                     {QStringLiteral("outbox_entries")}});
        bool undone = false;
        try {
            auto undoing = tx_.runAll(std::move(undo));
            co_await std::move(undoing);
            undone = true;
        } catch (...) {
        }
        if (!undone)
            std::rethrow_exception(failed);
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception &e) {
            AppLogger::info(kSyncEngineTag, QStringLiteral("audit log skipped: ") + errorText(e));
        }
    }
    queuedRows_.emplace_back(table, rowId);
    LocalWriteCounter::instance().count(stamp_.now);
    engine_.fault(SyncFaultPoint::afterOutboxRow);
    if (audited)
        engine_.fault(SyncFaultPoint::afterAuditRow);
}

db::Statement SyncEngine::outboxRowStatement(const QString &table, const QString &rowId, const json::Object &payload) const
{
    const db::Companion row =
        db::outboxEntryInsert(table, rowId, QStringLiteral("upsert"), json::write(payload), options_.clock->now());
    db::validateIntegrity(row, true);
    return db::insertStatement(row);
}

std::vector<db::Statement> SyncEngine::auditRowStatements(const QString &table, const QString &rowId,
                                                          const json::Object &payload) const
{
    const ClinicSession &session = ClinicSession::instance();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime at = options_.clock->now();
    const QString operation = auditOperationFor(payload);
    db::Companion row(db::auditLogTable());
    row.set(QStringLiteral("id"), id)
        .set(QStringLiteral("entity_table"), table)
        .set(QStringLiteral("row_id"), rowId)
        .set(QStringLiteral("operation"), operation)
        .set(QStringLiteral("user_id"), session.userId ? QVariant(*session.userId) : QVariant())
        .set(QStringLiteral("at"), at)
        .set(QStringLiteral("clinic_id"), session.clinicId.isEmpty() ? QVariant() : QVariant(session.clinicId))
        .set(QStringLiteral("updated_at"), at);
    const QString atText = SyncDate::toIso(at);
    json::Object audit{{QStringLiteral("id"), id},
                       {QStringLiteral("entity_table"), table},
                       {QStringLiteral("row_id"), rowId},
                       {QStringLiteral("operation"), operation},
                       {QStringLiteral("user_id"), session.userId ? json::Value(*session.userId) : json::Value()},
                       {QStringLiteral("at"), atText},
                       {QStringLiteral("clinic_id"), session.clinicId},
                       {QStringLiteral("updated_at"), atText},
                       {QStringLiteral("deleted"), false}};
    const db::Companion outbox = db::outboxEntryInsert(QStringLiteral("audit_log"), id, QStringLiteral("upsert"),
                                                       json::write(audit), options_.clock->now());
    db::validateIntegrity(row, true);
    db::validateIntegrity(outbox, true);
    return {db::insertStatement(row), db::insertStatement(outbox)};
}

QCoro::Task<bool> SyncEngine::hasPending(QString table, QString rowId)
{
    auto pendingRead = db_->query(
        QStringLiteral("SELECT 1 FROM outbox_entries WHERE remote_table = ? AND row_id = ? AND attempts > ? LIMIT 1"),
        {table, rowId, kParkedAt});
    const auto rs = co_await std::move(pendingRead);
    co_return !rs.isEmpty();
}

QCoro::Task<bool> SyncEngine::hasQueued(QString table, QString rowId)
{
    auto asking = hasQueued(*db_, std::move(table), std::move(rowId));
    co_return co_await std::move(asking);
}

QCoro::Task<bool> SyncEngine::hasQueued(db::SqlExecutor &tx, QString table, QString rowId)
{
    auto queuedRead = tx.query(
        QStringLiteral("SELECT 1 FROM outbox_entries WHERE remote_table = ? AND row_id = ? LIMIT 1"), {table, rowId});
    const auto rs = co_await std::move(queuedRead);
    co_return !rs.isEmpty();
}

QCoro::Task<QSet<QString>> SyncEngine::queuedRowIds()
{
    auto idsRead = queuedRowIds(*db_);
    co_return co_await std::move(idsRead);
}

QCoro::Task<QSet<QString>> SyncEngine::queuedRowIds(db::SqlExecutor &tx)
{
    auto idsRead =
        tx.query(QStringLiteral("SELECT DISTINCT row_id FROM outbox_entries WHERE remote_table = 'patients'"));
    const auto rs = co_await std::move(idsRead);
    QSet<QString> out;
    for (const auto &r : rs.rows)
        out.insert(r[0].toString());
    co_return out;
}

QCoro::Task<int> SyncEngine::unsyncedChangeCount()
{
    auto countRead =
        db_->query(QStringLiteral("SELECT COUNT(*) FROM outbox_entries WHERE attempts > ? AND remote_table NOT IN "
                                  "('audit_log', 'alerts', 'alert_receipts')"),
                   {kParkedAt});
    const auto rs = co_await std::move(countRead);
    co_return rs.isEmpty() || !rs.rows[0][0].isValid() ? 0 : rs.rows[0][0].toInt();
}

db::Statement SyncEngine::countsStatement()
{
    // unsyncedChangeCount and the parked count in one read
    return db::Statement{
        QStringLiteral("SELECT COUNT(*) FILTER (WHERE attempts > ? AND remote_table NOT IN ('audit_log', 'alerts', "
                       "'alert_receipts')), COUNT(*) FILTER (WHERE attempts <= ?) FROM outbox_entries"),
        db::argumentsToStorage({kParkedAt, kParkedAt}),
        {}};
}

void SyncEngine::applyCounts(const db::ResultSet &rs)
{
    const int unsent = rs.isEmpty() || !rs.rows[0][0].isValid() ? 0 : rs.rows[0][0].toInt();
    const int parked = rs.isEmpty() ? 0 : rs.rows[0][1].toInt();
    update({.pending = unsent, .parked = parked});
}

QCoro::Task<> SyncEngine::recount()
{
    auto countRead = db_->run(countsStatement());
    const auto result = co_await std::move(countRead);
    applyCounts(result.rows);
}

void SyncEngine::publish(SyncSnapshot snapshot)
{
    status_.set(std::move(snapshot));
}

RealtimeTransport SyncEngine::transport() const
{
    return labSeatProvider && labSeatProvider() ? RealtimeTransport::postgresChanges : RealtimeFeed::processTransport();
}

void SyncEngine::setLive(bool live)
{
    update({.live = live});
}

void SyncEngine::setOffline()
{
    update({.phase = SyncPhase::offline, .live = false});
}

QCoro::Task<> SyncEngine::start()
{
    if (started_)
        co_return;
    started_ = true;
    disposed_ = false;
    firstCycle_ = OneShotSignal();
    mirror_ = status_.changes().listen([](const SyncSnapshot &s) { globalStatus().set(s); });
    globalStatus().set(status_.value());
    if (options_.client || SupabaseClient::isInitialized()) {
        authChanges_ = client().auth().onAuthStateChange().listen([this](const AuthState &state) {
            if (!started_ || state.event != AuthChangeEvent::tokenRefreshed)
                return;
            if (state.session)
                for (auto &p : plugins_)
                    p->onAccessToken(state.session->accessToken);
            ensureLive();
        });
    }
    // A dispose (or a dispose and a new start) while the count runs takes this start back: no plugin.
    const qint64 startEpoch = epoch_;
    auto counting = recount();
    co_await std::move(counting);
    if (epoch_ != startEpoch || !started_)
        co_return;
    if (pluginFactory)
        plugins_ = pluginFactory(*this);
    for (auto &p : plugins_)
        p->start();
    fireAndForget(syncNow(), kSyncEngineTag, QStringLiteral("sync cycle"));
}

QCoro::Task<> SyncEngine::dispose()
{
    ++epoch_;
    disposed_ = true;
    mirror_.cancel();
    started_ = false;
    authChanges_.cancel();
    for (auto &p : plugins_) {
        try {
            p->stop();
        } catch (...) {
        }
    }
    plugins_.clear();
    update({.live = false});
    co_return;
}

namespace {

struct QuiesceRace {
    OneShotSignal done;
    bool timedOut = false;
};

// Free functions, not lambdas: their frames own the arguments, so they outlive quiesce's return.
QCoro::Task<> quiesceWaitCycle(std::shared_ptr<QuiesceRace> race, OneShotSignal cycle)
{
    auto w = cycle.wait();
    co_await w;
    race->done.complete();
}

QCoro::Task<> quiesceWaitClock(std::shared_ptr<QuiesceRace> race, Clock *clock)
{
    auto sleeping = clock->sleep(std::chrono::seconds(5));
    co_await std::move(sleeping);
    race->timedOut = !race->done.isDone();
    race->done.complete();
}

} // namespace

QCoro::Task<> SyncEngine::quiesce()
{
    if (!cycleSignal_ || cycleSignal_->isDone())
        co_return;
    auto race = std::make_shared<QuiesceRace>();
    const OneShotSignal cycle = *cycleSignal_;
    fireAndForget(quiesceWaitCycle(race, cycle), kSyncEngineTag, QStringLiteral("quiesce"));
    fireAndForget(quiesceWaitClock(race, options_.clock), kSyncEngineTag, QStringLiteral("quiesce"));
    auto w = race->done.wait();
    co_await w;
    if (race->timedOut && !cycle.isDone())
        AppLogger::info(kSyncEngineTag,
                        QStringLiteral("quiesce: cycle still running after ") + durationText(std::chrono::seconds(5)));
}

void SyncEngine::resetLocalState()
{
    stamps_.clear();
    SyncSnapshot s;
    s.clockSkew = status_.value().clockSkew;
    publish(s);
    globalStatus().set(s);
}

void SyncEngine::ensureLive()
{
    if (!started_)
        return;
    for (auto &p : plugins_)
        p->ensureLive();
}

QCoro::Task<> SyncEngine::retryNow()
{
    ensureLive();
    auto cycling = syncNow();
    co_await std::move(cycling);
}

QCoro::Task<> SyncEngine::cyclesDone()
{
    std::weak_ptr<int> life = life_;
    while (running_ && cycleSignal_) {
        const OneShotSignal cycle = *cycleSignal_;
        auto w = cycle.wait();
        co_await w;
        if (life.expired())
            co_return;
    }
}

QCoro::Task<> SyncEngine::syncNow()
{
    if (disposed_)
        co_return;
    if (deviceGateDeniesSync && deviceGateDeniesSync())
        co_return;
    if (running_) {
        rerun_ = true;
        co_return;
    }
    auto cycling = runCycle();
    co_await std::move(cycling);
}

QCoro::Task<> SyncEngine::runCycle()
{
    running_ = true;
    const qint64 e = epoch_;
    OneShotSignal signal;
    cycleSignal_ = signal;
    std::exception_ptr escaped;
    try {
        while (epoch_ == e) {
            rerun_ = false;
            stamps_.prune(options_.clock->now());
            update({.phase = SyncPhase::syncing, .progress = 0.0, .tablesDone = 0, .tablesTotal = tablesInScope()});
            try {
                auto pushing = push(e);
                co_await std::move(pushing);
                if (epoch_ != e)
                    break;
                auto recountAfterPush = recount();
                co_await std::move(recountAfterPush);
                auto pulling = pullAll(e);
                co_await std::move(pulling);
                if (epoch_ != e)
                    break;
                auto recountAfterPull = recount();
                co_await std::move(recountAfterPull);
                update({.phase = SyncPhase::idle,
                        .lastSyncedAt = options_.clock->now(),
                        .clearProgress = true,
                        .clearError = true});
                if (!firstCycle_.isDone())
                    firstCycle_.complete();
                fireAndForget(probeServerClock(), kSyncEngineTag, QStringLiteral("clock probe"));
                if (!rerun_)
                    break;
            } catch (const SyncInterrupted &) {
                throw;
            } catch (const std::exception &err) {
                const std::exception_ptr error = std::current_exception();
                if (epoch_ != e) {
                    AppLogger::info(kSyncEngineTag, QStringLiteral("stopped cycle ended with: ") + errorText(err));
                    break;
                }
                const SyncErrorKind kind = classifySyncError(error);
                AppLogger::info(kSyncEngineTag,
                                QStringLiteral("sync deferred (") + syncErrorKindName(kind) + QStringLiteral("): ")
                                    + errorText(err));
                update({.phase = kind == SyncErrorKind::network ? SyncPhase::offline : SyncPhase::error,
                        .errorKind = kind,
                        .lastError = describeSyncError(error),
                        .lastErrorAt = options_.clock->now(),
                        .clearProgress = true});
                break;
            }
        }
    } catch (...) {
        escaped = std::current_exception();
    }
    running_ = false;
    signal.complete();
    if (epoch_ != e && rerun_ && started_) {
        rerun_ = false;
        fireAndForget(syncNow(), kSyncEngineTag, QStringLiteral("sync cycle"));
    }
    if (escaped)
        std::rethrow_exception(escaped);
}

} // namespace orvik
