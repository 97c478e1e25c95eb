#pragma once

#include "core/async/stream.h"
#include "data/local/database/async_mutex.h"
#include "data/local/database/database_executor.h"
#include "data/local/database/sql_executor.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace orvik::db {

// The one local database: statements run one at a time on the executor's worker; a committed write
// tells the watchers of the tables it changed, on the UI thread. The executor must live as long as
// the database (the database holds it).
class AppDatabase : public SqlExecutor {
public:
    // Installs the schema creation and upgrade as the executor's open step.
    explicit AppDatabase(std::shared_ptr<DatabaseExecutor> executor);
    // Over an executor whose open step is left as it is (tests of the bare layer).
    AppDatabase(std::shared_ptr<DatabaseExecutor> executor, bool installSchema);
    ~AppDatabase() override;

    QCoro::Task<ExecResult> run(Statement statement) override;
    QCoro::Task<std::vector<ExecResult>> runAll(std::vector<Statement> statements) override;

    // Runs body inside one transaction: all its statements commit together, an exception rolls them
    // back and is passed on. Watchers hear of the changed tables once, after the commit; after a
    // rollback they hear nothing. Inside the body use only the executor it is given: a statement on
    // the database itself would wait for the transaction to end. A nested call joins the outer one.
    QCoro::Task<> transaction(std::function<QCoro::Task<>(SqlExecutor &)> body) override;
    // The same, with one read run right after a successful COMMIT in the same worker job; its rows (none when
    // the body ran no statement, so nothing was committed).
    QCoro::Task<ResultSet> transactionThenRead(std::function<QCoro::Task<>(SqlExecutor &)> body, Statement read);
    template <class T>
    QCoro::Task<T> transactionWithResult(std::function<QCoro::Task<T>(SqlExecutor &)> body)
    {
        auto out = std::make_shared<std::optional<T>>();
        std::function<QCoro::Task<>(SqlExecutor &)> wrapped = [out, body](SqlExecutor &tx) -> QCoro::Task<> {
            out->emplace(co_await body(tx));
        };
        co_await transaction(std::move(wrapped));
        co_return std::move(**out);
    }

    // The tables of every committed change (one emission per statement or transaction).
    Stream<QStringList> tableUpdates() const { return changes_.stream(); }
    // The ids of the rows a committed change touched, per table, for the tables whose triggers note them
    // (patients); an empty id stands for "any row". Emitted just before the same commit's tableUpdates.
    // A rolled-back change may be announced with a later one: a listener re-reads what it is told of.
    Stream<NotedChanges> rowChanges() const { return rowChanges_.stream(); }
    // The bare change notifications of one table: any committed insert, update or delete.
    Stream<QString> tableChanges(const QString &table) const;

    // A query that emits its result when listened to and again after every committed change of a
    // table it reads, whether or not the result changed. Errors go to the listener's onError.
    template <class T>
    Stream<T> watch(Statement select, QStringList reads, std::function<T(const ResultSet &)> map);
    Stream<std::vector<TableRow>> watchRows(const TableDef &table, QString where = {}, QVariantList args = {},
                                            QString orderBy = {});
    Stream<std::optional<TableRow>> watchRow(const TableDef &table, QString where, QVariantList args = {});

    DatabaseExecutor &executor() { return *executor_; }

    // A read whose rows are turned into T on the database worker, so a large result never costs the UI
    // thread its mapping. `map` must touch nothing but its argument.
    template <class T>
    QCoro::Task<T> readMapped(Statement select, std::function<T(const ResultSet &)> map)
    {
        auto locking = mutex_.lock();
        auto guard = co_await locking;
        auto *executor = executor_.get();
        std::function<T(SqliteConnection &)> job = [&select, &map](SqliteConnection &connection) -> T {
            const ExecResult result = connection.execute(select.sql, select.args);
            return map(result.rows);
        };
        auto working = executor->withConnection(std::move(job));
        T out = co_await std::move(working);
        guard.release();
        co_return out;
    }
    // Several reads and the work over their rows as one job on the database worker: nothing of it runs on
    // the UI thread but the hand-over of T. `work` only reads (it announces nothing) and must touch nothing
    // but the connection and what it owns.
    template <class T>
    QCoro::Task<T> readOnWorker(std::function<T(SqliteConnection &)> work)
    {
        auto locking = mutex_.lock();
        auto guard = co_await locking;
        auto *executor = executor_.get();
        auto working = executor->withConnection(std::move(work));
        T out = co_await std::move(working);
        guard.release();
        co_return out;
    }

protected:
    QCoro::Task<std::vector<TableRow>> selectRows(const TableDef &table, Statement statement) override;

private:
    class Transaction;
    QCoro::Task<ResultSet> runTransaction(std::function<QCoro::Task<>(SqlExecutor &)> body, std::optional<Statement> read);
    void notify(const QStringList &tables, NotedChanges noted = {});
    static void rerun(std::shared_ptr<struct WatchState> state);

    std::shared_ptr<DatabaseExecutor> executor_;
    AsyncMutex mutex_;
    Broadcaster<QStringList> changes_;
    Broadcaster<NotedChanges> rowChanges_;
};

// One listening of a watched query.
struct WatchState {
    AppDatabase *db = nullptr;
    Statement select;
    QSet<QString> reads;
    std::function<void(const ResultSet &)> deliver;
    std::function<void(std::exception_ptr)> fail;
    bool cancelled = false;
    bool running = false;
    bool dirty = false;
    Subscription changes;
};

template <class T>
Stream<T> AppDatabase::watch(Statement select, QStringList reads, std::function<T(const ResultSet &)> map)
{
    AppDatabase *db = this;
    return Stream<T>([db, select, reads, map](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
        auto state = std::make_shared<WatchState>();
        state->db = db;
        state->select = select;
        state->reads = QSet<QString>(reads.begin(), reads.end());
        state->deliver = [map, onData](const ResultSet &rs) { onData(map(rs)); };
        state->fail = onError;
        std::weak_ptr<WatchState> weak = state;
        state->changes = db->tableUpdates().listen([weak](const QStringList &tables) {
            auto s = weak.lock();
            if (!s || s->cancelled)
                return;
            for (const auto &t : tables)
                if (s->reads.contains(t)) {
                    rerun(s);
                    return;
                }
        });
        rerun(state);
        return Subscription([state] {
            state->cancelled = true;
            state->changes.cancel();
        });
    });
}

} // namespace orvik::db
