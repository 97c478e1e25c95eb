#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvik::db {

// The one background thread that owns the SQLite connection; jobs run on it one at a time, in the
// order they were posted.
class DatabaseWorker {
public:
    DatabaseWorker();
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker &) = delete;
    DatabaseWorker &operator=(const DatabaseWorker &) = delete;

    void post(std::function<void()> job);
    // Runs the jobs already posted, then `last` (closing the connection), then ends the thread.
    void shutdown(std::function<void()> last);
    bool isWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace orvik::db
