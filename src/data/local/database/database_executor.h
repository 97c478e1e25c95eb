#pragma once

#include "core/async/resumption.h"

#include "data/local/database/async_mutex.h"
#include "data/local/database/database_worker.h"
#include "data/local/database/sqlite_connection.h"
#include "data/local/table/statements.h"

#include <QCoreApplication>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik::db {

// Where the file is and the pass phrase it is keyed with (none: a plain SQLite file).
struct OpenPlan {
    QString path;
    std::optional<QString> passPhrase;
};

// Runs statements on the database worker, opening the connection at the first one. The plan is made
// once, on the UI thread, and its outcome remembered: a failure to make it, or of the open hook
// (the schema upgrade), is thrown again by every later statement; a failed open or key check is
// tried again with the same plan at the next statement.
class DatabaseExecutor {
public:
    using Preparer = std::function<QCoro::Task<OpenPlan>()>;
    // Runs on the worker right after the connection is keyed, before any statement.
    using OpenHook = std::function<void(SqliteConnection &)>;

    explicit DatabaseExecutor(Preparer preparer);
    static std::shared_ptr<DatabaseExecutor> forFile(const QString &path, std::optional<QString> passPhrase);
    ~DatabaseExecutor();
    DatabaseExecutor(const DatabaseExecutor &) = delete;
    DatabaseExecutor &operator=(const DatabaseExecutor &) = delete;

    void setOpenHook(OpenHook hook) { hook_ = std::move(hook); }
    bool isOpen() const { return open_; }

    QCoro::Task<> ensureOpen();
    QCoro::Task<ExecResult> run(Statement statement);
    // The statements in order in one worker job; the first failure is thrown, the rest not run.
    QCoro::Task<std::vector<ExecResult>> runAll(std::vector<Statement> statements);

    // Any work on the raw connection, on the worker thread (after opening).
    template <class T>
    QCoro::Task<T> withConnection(std::function<T(SqliteConnection &)> fn)
    {
        co_await ensureOpen();
        std::optional<T> out;
        WorkerJob job(
            &worker_, [&out, &fn, this] { out.emplace(fn(*conn_)); }, alive_);
        co_await job;
        co_return std::move(*out);
    }

private:
    class WorkerJob {
    public:
        WorkerJob(DatabaseWorker *worker, std::function<void()> job, std::shared_ptr<bool> alive)
            : worker_(worker), job_(std::move(job)), alive_(std::move(alive))
        {
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            auto *app = QCoreApplication::instance();
            auto alive = alive_;
            worker_->post([this, r = Resumption(h), app, alive] {
                try {
                    job_();
                } catch (...) {
                    error_ = std::current_exception();
                }
                // resumed on the UI thread, and never once the executor is gone
                QMetaObject::invokeMethod(
                    app,
                    [r, alive] {
                        if (*alive)
                            r();
                    },
                    Qt::QueuedConnection);
            });
        }
        void await_resume()
        {
            if (error_)
                std::rethrow_exception(error_);
        }

    private:
        DatabaseWorker *worker_;
        std::function<void()> job_;
        std::shared_ptr<bool> alive_;
        std::exception_ptr error_;
    };

    Preparer preparer_;
    OpenHook hook_;
    std::optional<OpenPlan> plan_;
    std::exception_ptr failure_;
    bool open_ = false;
    AsyncMutex openLock_;
    std::unique_ptr<SqliteConnection> conn_; // used on the worker only
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    DatabaseWorker worker_;
};

} // namespace orvik::db
