#include "data/local/database/app_database.h"

#include "core/logging/app_logger.h"
#include "data/local/schema/migrations.h"

namespace orvik::db {

// Statements of a running transaction: straight to the executor (the database's lock is held by
// the transaction), collecting the tables they changed.
class AppDatabase::Transaction final : public SqlExecutor {
public:
    explicit Transaction(DatabaseExecutor &executor) : executor_(executor) { }
    QCoro::Task<ExecResult> run(Statement statement) override
    {
        std::vector<Statement> one;
        one.push_back(std::move(statement));
        auto running = runAll(std::move(one));
        auto results = co_await std::move(running);
        co_return std::move(results.front());
    }
    // The BEGIN goes with the first statement, in the same worker job.
    QCoro::Task<std::vector<ExecResult>> runAll(std::vector<Statement> statements) override
    {
        const bool beginning = !begun;
        if (beginning)
            statements.insert(statements.begin(), Statement{QStringLiteral("BEGIN"), {}, {}});
        begun = true; // a failed BEGIN is rolled back in vain, which is harmless
        auto running = executor_.runAll(statements);
        auto results = co_await std::move(running);
        if (beginning)
            results.erase(results.begin());
        for (size_t i = 0; i < results.size(); ++i) {
            const Statement &statement = statements[i + (beginning ? 1 : 0)];
            if (results[i].changes > 0)
                for (const auto &t : statement.writes)
                    if (!touched.contains(t))
                        touched << t;
            for (auto it = results[i].noted.cbegin(); it != results[i].noted.cend(); ++it)
                noted[it.key()].unite(it.value());
        }
        co_return results;
    }
    QCoro::Task<> transaction(std::function<QCoro::Task<>(SqlExecutor &)> body) override { co_await body(*this); }
    QStringList touched;
    NotedChanges noted;
    bool begun = false;

private:
    DatabaseExecutor &executor_;
};

AppDatabase::AppDatabase(std::shared_ptr<DatabaseExecutor> executor) : AppDatabase(std::move(executor), true)
{
}

AppDatabase::AppDatabase(std::shared_ptr<DatabaseExecutor> executor, bool installSchema)
    : executor_(std::move(executor))
{
    if (installSchema)
        executor_->setOpenHook([](SqliteConnection &connection) { migrateSchema(connection); });
}

AppDatabase::~AppDatabase() = default;

QCoro::Task<ExecResult> AppDatabase::run(Statement statement)
{
    auto locking = mutex_.lock();
    auto guard = co_await locking;
    auto result = co_await executor_->run(statement);
    guard.release();
    if (result.changes > 0 && !statement.writes.isEmpty())
        notify(statement.writes, std::move(result.noted));
    co_return result;
}

QCoro::Task<std::vector<TableRow>> AppDatabase::selectRows(const TableDef &table, Statement statement)
{
    const TableDef *def = &table;
    auto reading = readMapped<std::vector<TableRow>>(
        std::move(statement), [def](const ResultSet &rows) { return TableRow::allFromResult(*def, rows); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<ExecResult>> AppDatabase::runAll(std::vector<Statement> statements)
{
    auto locking = mutex_.lock();
    auto guard = co_await locking;
    auto running = executor_->runAll(statements);
    auto results = co_await std::move(running);
    guard.release();
    QStringList touched;
    NotedChanges noted;
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].changes > 0)
            for (const auto &t : statements[i].writes)
                if (!touched.contains(t))
                    touched << t;
        for (auto it = results[i].noted.cbegin(); it != results[i].noted.cend(); ++it)
            noted[it.key()].unite(it.value());
    }
    if (!touched.isEmpty())
        notify(touched, std::move(noted));
    co_return results;
}

QCoro::Task<> AppDatabase::transaction(std::function<QCoro::Task<>(SqlExecutor &)> body)
{
    auto running = runTransaction(std::move(body), std::nullopt);
    co_await std::move(running);
}

QCoro::Task<ResultSet> AppDatabase::transactionThenRead(std::function<QCoro::Task<>(SqlExecutor &)> body, Statement read)
{
    auto running = runTransaction(std::move(body), std::move(read));
    co_return co_await std::move(running);
}

QCoro::Task<ResultSet> AppDatabase::runTransaction(std::function<QCoro::Task<>(SqlExecutor &)> body,
                                                   std::optional<Statement> read)
{
    auto locking = mutex_.lock();
    auto guard = co_await locking;
    Transaction tx(*executor_);
    std::exception_ptr error;
    ResultSet afterCommit;
    try {
        co_await body(tx);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error && tx.begun) {
        try {
            // The read after the commit rides in the commit's own worker job. Once committed, the write
            // stands: a failed read gives no rows and is not the write's failure.
            std::function<ResultSet(SqliteConnection &)> commit = [&read](SqliteConnection &c) {
                c.execute(QStringLiteral("COMMIT"));
                if (!read)
                    return ResultSet{};
                try {
                    return c.execute(read->sql, read->args).rows;
                } catch (...) {
                    return ResultSet{};
                }
            };
            auto committing = executor_->withConnection(std::move(commit));
            afterCommit = co_await std::move(committing);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error && tx.begun) {
        try {
            Statement rollback{QStringLiteral("ROLLBACK"), {}, {}};
            co_await executor_->run(rollback);
        } catch (...) {
            // a failed COMMIT may already have rolled back; the body's error is what counts
        }
    }
    if (error)
        std::rethrow_exception(error);
    guard.release();
    if (!tx.touched.isEmpty())
        notify(tx.touched, std::move(tx.noted));
    co_return afterCommit;
}

void AppDatabase::notify(const QStringList &tables, NotedChanges noted)
{
    if (!noted.isEmpty())
        rowChanges_.add(noted);
    changes_.add(tables);
}

Stream<QString> AppDatabase::tableChanges(const QString &table) const
{
    auto updates = tableUpdates();
    return Stream<QString>([updates, table](Stream<QString>::OnData onData, Stream<QString>::OnError onError) {
        return updates.listen(
            [onData, table](const QStringList &tables) {
                if (tables.contains(table))
                    onData(table);
            },
            onError);
    });
}

void AppDatabase::rerun(std::shared_ptr<WatchState> state)
{
    if (state->running) {
        // one more run after the current one; changes during it collapse into that one
        state->dirty = true;
        return;
    }
    state->running = true;
    auto loop = [](std::shared_ptr<WatchState> s) -> QCoro::Task<> {
        do {
            s->dirty = false;
            try {
                Statement select = s->select;
                auto result = co_await s->db->run(std::move(select));
                if (!s->cancelled)
                    s->deliver(result.rows);
            } catch (...) {
                if (!s->cancelled && s->fail)
                    s->fail(std::current_exception());
            }
        } while (s->dirty && !s->cancelled);
        s->running = false;
    };
    auto task = loop(state);
    Q_UNUSED(task);
}

Stream<std::vector<TableRow>> AppDatabase::watchRows(const TableDef &table, QString where, QVariantList args,
                                                     QString orderBy)
{
    const TableDef *t = &table;
    return watch<std::vector<TableRow>>(selectStatement(table, where, args, orderBy), {table.sqlName},
                                        [t](const ResultSet &rs) { return TableRow::allFromResult(*t, rs); });
}

Stream<std::optional<TableRow>> AppDatabase::watchRow(const TableDef &table, QString where, QVariantList args)
{
    const TableDef *t = &table;
    return watch<std::optional<TableRow>>(selectStatement(table, where, args, {}, 1), {table.sqlName},
                                          [t](const ResultSet &rs) -> std::optional<TableRow> {
                                              if (rs.isEmpty())
                                                  return std::nullopt;
                                              return TableRow::fromResult(*t, rs, 0);
                                          });
}

} // namespace orvik::db
