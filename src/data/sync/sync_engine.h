#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "core/errors/app_exception.h"
#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_clinic_wipe.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "core/async/one_shot.h"
#include "data/sync/push_plan.h"
#include "data/sync/row_stamp_memory.h"
#include "data/sync/sync_engine_plugins.h"
#include "data/sync/sync_snapshot.h"
#include "data/sync/sync_table_handler.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

enum class RealtimeTransport; // realtime/realtime_feed.h


class SupabaseClient;

// Cuts a cycle off at a fault point as a crash would: nothing more is written (tests).
class SyncInterrupted : public AppException {
public:
    SyncInterrupted() : AppException(QStringLiteral("sync interrupted")) { }
};

// Where a push or a store write may be cut off (tests). The write points: after the store's local
// statements (at its first enqueue), after a change's outbox row, after its audit row and the audit
// row's outbox row, and after the write's commit.
enum class SyncFaultPoint {
    beforeSend,
    afterServerCommit,
    beforeLocalDelete,
    afterLocalWrite,
    afterOutboxRow,
    afterAuditRow,
    afterCommit,
};

// What a store write takes before anything of it is written: the gate's answer (thrown), the one
// server-corrected instant that stamps its row and payload, and the job's generation, which the
// write carries across its awaits to its commit.
struct WriteStamp {
    QString table;
    QDateTime now;
    std::optional<GenerationTag> tag;
};

class SyncEngine;

// What a store write's body is given: the executor of its one transaction and the enqueue into it.
// Everything the body runs and queues commits together or not at all.
class WriteScope {
public:
    db::SqlExecutor &db() { return tx_; }
    const WriteStamp &stamp() const { return stamp_; }
    QDateTime now() const { return stamp_.now; }
    // The outbox row of one change, then its local audit row and the audit row's outbox row (a failing
    // audit step is logged and undone alone). Refuses a denied device or a stale job first.
    QCoro::Task<> enqueueUpsert(QString table, QString rowId, json::Object payload);

private:
    friend class SyncEngine;
    WriteScope(SyncEngine &engine, db::SqlExecutor &tx, WriteStamp stamp)
        : engine_(engine), tx_(tx), stamp_(std::move(stamp))
    {
    }
    SyncEngine &engine_;
    db::SqlExecutor &tx_;
    WriteStamp stamp_;
    std::vector<std::pair<QString, QString>> queuedRows_; // table, row id
};

struct SyncEngineOptions {
    Clock *clock = &Clock::system();
    // The backend client; default the process-wide one.
    std::function<SupabaseClient &()> client;
    std::function<void(SyncFaultPoint)> faultHook;
};

// The outbox, the push, the checkpoint pull and the status of this device's sync with the backend.
// One per process (lazy singleton over AppDatabase); UI thread only.
class SyncEngine : public SyncEngineHandOver {
public:
    static constexpr int kParkedAt = -25;
    static constexpr int kMaxAttempts = 25;
    static constexpr int kPageSize = 500;
    static constexpr int kMaxPages = 400;
    static constexpr int kPullWorkers = 4;
    static constexpr int kLabFillChunk = 100;

    using FaultPoint = SyncFaultPoint;
    using Options = SyncEngineOptions;

    explicit SyncEngine(std::shared_ptr<db::AppDatabase> database, Options options = {});
    ~SyncEngine() override;

    // Replaceable providers, asked afresh at every use. Defaults: the clinic session's role is lab;
    // the session's clinic id; the device gate lets everything through (until it plugs in here).
    static std::function<bool()> labSeatProvider;
    static std::function<QString()> clinicIdProvider;
    static std::function<bool()> deviceGateDeniesWrites;
    static std::function<bool()> deviceGateDeniesSync;
    // Builds the feed and triggers at every start (none: nothing but cycles on demand).
    using PluginFactory = std::function<std::vector<std::unique_ptr<SyncEnginePlugin>>(SyncEngine &)>;
    static PluginFactory pluginFactory;
    static void resetProvidersForTests();

    // --- handlers ---
    void registerHandler(std::shared_ptr<SyncTableHandler> handler);
    std::shared_ptr<SyncTableHandler> handler(const QString &table) const;
    QStringList registeredTables() const { return order_; }

    // --- write gate and outbox ---
    void assertCanWrite(const QString &table) const;
    // The gate, the job's generation and the stamp of a store write; call it before the write's first
    // suspension, while the job's tag is current.
    WriteStamp beginWrite(const QString &table) const;
    // Runs body in one transaction. Refused before anything is written when the job is stale; a stale
    // job at the commit, or any failure inside, rolls the whole write back. After the commit, once: the
    // pending recount and the cycle request (when anything was queued).
    using WriteBody = std::function<QCoro::Task<>(WriteScope &)>;
    QCoro::Task<> commitWrite(WriteStamp stamp, WriteBody body);
    // One change queued on its own, as one write.
    QCoro::Task<> enqueueUpsert(QString table, QString rowId, json::Object payload);
    static QString auditOperationFor(const json::Object &payload);
    QCoro::Task<bool> hasPending(QString table, QString rowId);
    QCoro::Task<bool> hasQueued(QString table, QString rowId);
    QCoro::Task<QSet<QString>> queuedRowIds();
    QCoro::Task<int> unsyncedChangeCount();

    // --- lifecycle ---
    QCoro::Task<> start();
    QCoro::Task<> dispose() override;
    QCoro::Task<> quiesce() override;
    void resetLocalState() override;
    void forgetLocalWrites() override { } // this system keeps no count of local writes
    QCoro::Task<> retryNow();
    // Completes once no cycle runs (at once when none does): the running one and any it runs again.
    QCoro::Task<> cyclesDone();
    void ensureLive();
    bool isStarted() const { return started_; }
    bool isDisposed() const { return disposed_; }
    bool isCycleRunning() const { return running_; }
    qint64 epoch() const { return epoch_; }

    // --- status ---
    const Observable<SyncSnapshot> &status() const { return status_; }
    static Observable<SyncSnapshot> &globalStatus();
    // The future of the current first-cycle signal (name it before awaiting).
    OneShotSignal firstCycle() const { return firstCycle_; }
    // The transport of the realtime feed: postgresChanges for a lab seat, else the process-wide one.
    RealtimeTransport transport() const;
    // The realtime feed's state.
    void setLive(bool live);
    void setOffline();

    // --- cycle and push ---
    QCoro::Task<> syncNow();
    QCoro::Task<> push(std::optional<qint64> epoch = std::nullopt);
    static bool ignoresDuplicates(const QString &table) { return table == QStringLiteral("audit_log"); }

    // --- pull ---
    QCoro::Task<> pullAll(qint64 epoch);
    static QString checkpointKey(const QString &table, bool lab);
    static bool tableInScope(const QString &table, bool lab);
    static const QStringList &labScopeTables();
    QCoro::Task<> markLabScoped(QString table);
    QCoro::Task<bool> hasLabMark();
    QCoro::Task<> forgetPull();
    // The same statements on a transaction's executor, so a store's scoping commits them with its rows.
    static QCoro::Task<> markLabScoped(db::SqlExecutor &tx, QString table);
    static QCoro::Task<bool> hasLabMark(db::SqlExecutor &tx);
    static QCoro::Task<> forgetPull(db::SqlExecutor &tx);
    static QCoro::Task<QSet<QString>> queuedRowIds(db::SqlExecutor &tx);
    // hasQueued inside a write's transaction: reads at most one outbox row.
    static QCoro::Task<bool> hasQueued(db::SqlExecutor &tx, QString table, QString rowId);
    // Fetches the patients of local lab cases that are not on the device; never fails.
    QCoro::Task<> fillLabSeatPatients(qint64 epoch);
    int tablesInScope() const;
    // The one way a pulled or fed row reaches its handler: a copy older than what this device lately wrote
    // or applied of the row is dropped (false); otherwise the handler applies it (its failure thrown) and
    // the row's stamp is kept. Deletion marks always go through.
    QCoro::Task<bool> applyPulled(std::shared_ptr<SyncTableHandler> handler, QJsonObject row);

    // --- server clock ---
    QCoro::Task<> probeServerClock();

private:
    struct OutboxRow;
    void publish(SyncSnapshot snapshot);
    void update(const SyncSnapshot::Change &change) { publish(status_.value().copyWith(change)); }
    QCoro::Task<> recount();
    static db::Statement countsStatement();
    void applyCounts(const db::ResultSet &counts);
    friend class WriteScope;
    db::Statement outboxRowStatement(const QString &table, const QString &rowId, const json::Object &payload) const;
    // The local audit row of a change and the audit row's outbox row, as statements.
    std::vector<db::Statement> auditRowStatements(const QString &table, const QString &rowId,
                                                  const json::Object &payload) const;
    QCoro::Task<> runCycle();
    SupabaseClient &client() const;
    void fault(FaultPoint point) const;

    // push
    QCoro::Task<> sendBatch(PushBatch batch, std::vector<OutboxRow> rows);
    QCoro::Task<int> pushOne(OutboxRow row);
    QCoro::Task<> recordTransient(std::vector<qint64> ids, QString description);

    // pull
    QCoro::Task<> pullTable(std::shared_ptr<SyncTableHandler> handler, qint64 epoch, bool marked, bool lab);
    QCoro::Task<> refetchFailed(std::shared_ptr<SyncTableHandler> handler, qint64 epoch);
    QCoro::Task<> rememberFailed(QString table, QString id);
    QCoro::Task<> setCheckpoint(QString key, QDateTime at);

    std::shared_ptr<db::AppDatabase> db_;
    Options options_;
    std::map<QString, std::shared_ptr<SyncTableHandler>> handlers_;
    QStringList order_;
    std::vector<std::unique_ptr<SyncEnginePlugin>> plugins_;
    Subscription mirror_;
    Subscription authChanges_;
    bool started_ = false;
    bool disposed_ = false;
    bool running_ = false;
    bool rerun_ = false;
    qint64 epoch_ = 0;
    std::optional<OneShotSignal> cycleSignal_;
    OneShotSignal firstCycle_;
    Observable<SyncSnapshot> status_;
    std::optional<QDateTime> lastProbeAt_;
    RowStampMemory stamps_;
    // Work left running when the engine goes (a probe in flight) checks this before touching it.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace orvik
