#include "data/local/database/database_executor.h"

namespace orvik::db {

DatabaseExecutor::DatabaseExecutor(Preparer preparer) : preparer_(std::move(preparer))
{
}

namespace {
// A plain coroutine, not a capturing coroutine lambda: g++ 12 mishandles the captures of those.
QCoro::Task<OpenPlan> fixedPlan(QString path, std::optional<QString> passPhrase)
{
    OpenPlan plan{std::move(path), std::move(passPhrase)};
    co_return plan;
}
} // namespace

std::shared_ptr<DatabaseExecutor> DatabaseExecutor::forFile(const QString &path, std::optional<QString> passPhrase)
{
    return std::make_shared<DatabaseExecutor>([path, passPhrase] { return fixedPlan(path, passPhrase); });
}

DatabaseExecutor::~DatabaseExecutor()
{
    *alive_ = false;
    worker_.shutdown([this] {
        if (conn_) {
            try {
                conn_->checkpoint(); // the file alone holds every commit once it is closed
            } catch (...) {
                // closing checkpoints again on its own; a busy log is replayed at the next open
            }
        }
        conn_.reset();
    });
}

QCoro::Task<> DatabaseExecutor::ensureOpen()
{
    if (open_)
        co_return;
    auto locking = openLock_.lock();
    auto guard = co_await locking;
    if (open_)
        co_return;
    if (failure_)
        std::rethrow_exception(failure_);
    if (!plan_) {
        try {
            plan_ = co_await preparer_();
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
    }
    const OpenPlan plan = *plan_;
    std::exception_ptr hookFailure;
    // a named awaiter: g++ 12 destroys temporaries of a co_await expression twice
    WorkerJob opening(
        &worker_,
        [this, plan, &hookFailure] {
            auto connection = SqliteConnection::open(plan.path);
            if (plan.passPhrase)
                connection->applyKey(*plan.passPhrase);
            connection->useWriteAheadLog(); // after the key: the mode is stored in the (encrypted) header
            try {
                if (hook_)
                    hook_(*connection);
            } catch (...) {
                hookFailure = std::current_exception();
                return;
            }
            conn_ = std::move(connection);
        },
        alive_);
    co_await opening;
    if (hookFailure) {
        failure_ = hookFailure;
        std::rethrow_exception(hookFailure);
    }
    open_ = true;
}

QCoro::Task<ExecResult> DatabaseExecutor::run(Statement statement)
{
    co_await ensureOpen();
    ExecResult result;
    WorkerJob job(
        &worker_, [this, &result, &statement] { result = conn_->execute(statement.sql, statement.args); }, alive_);
    co_await job;
    co_return result;
}

QCoro::Task<std::vector<ExecResult>> DatabaseExecutor::runAll(std::vector<Statement> statements)
{
    co_await ensureOpen();
    std::vector<ExecResult> results;
    WorkerJob job(
        &worker_,
        [this, &results, &statements] {
            results.reserve(statements.size());
            for (const Statement &s : statements)
                results.push_back(conn_->execute(s.sql, s.args));
        },
        alive_);
    co_await job;
    co_return results;
}

} // namespace orvik::db
