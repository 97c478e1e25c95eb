#include "data/local/database/database_worker.h"

namespace orvik::db {

DatabaseWorker::DatabaseWorker() : thread_([this] { loop(); })
{
}

DatabaseWorker::~DatabaseWorker()
{
    shutdown({});
}

void DatabaseWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DatabaseWorker::shutdown(std::function<void()> last)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        if (last)
            jobs_.push_back(std::move(last));
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void DatabaseWorker::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace orvik::db
