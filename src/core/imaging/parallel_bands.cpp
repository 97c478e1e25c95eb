#include "core/imaging/parallel_bands.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace orvik {

namespace {

struct BandRun {
    int count = 0;
    int bands = 0;
    const std::function<void(int, int, int)> *job = nullptr;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex lock;
    std::condition_variable finished;
    std::exception_ptr failure; // the first band's failure, under the lock

    // Takes bands until none is left. A helper that starts after the last band was taken touches nothing
    // but this object, which it keeps alive itself.
    void work()
    {
        for (;;) {
            const int band = next.fetch_add(1);
            if (band >= bands)
                return;
            const int first = int(qint64(count) * band / bands);
            const int end = int(qint64(count) * (band + 1) / bands);
            try {
                (*job)(band, first, end);
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure)
                    failure = std::current_exception();
            }
            if (done.fetch_add(1) + 1 == bands) {
                std::lock_guard<std::mutex> guard(lock);
                finished.notify_all();
            }
        }
    }
};

} // namespace

int parallelBands()
{
    return std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

void forEachBand(int count, int bands, int minPerBand, const std::function<void(int, int, int)> &job)
{
    if (count <= 0)
        return;
    bands = std::clamp(std::min(bands, count / std::max(1, minPerBand)), 1, count);
    if (bands == 1) {
        job(0, 0, count);
        return;
    }
    auto run = std::make_shared<BandRun>();
    run->count = count;
    run->bands = bands;
    run->job = &job;
    // The caller is one of the threads: most callers are pool threads themselves (the renderer's jobs), so the
    // pool's limit is the number of threads that work at once.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = std::min(bands, pool->maxThreadCount()) - 1;
    for (int helper = 0; helper < helpers; ++helper)
        if (!pool->tryStart([run] { run->work(); }))
            break;
    run->work();
    std::unique_lock<std::mutex> guard(run->lock);
    run->finished.wait(guard, [&] { return run->done.load() == run->bands; });
    if (run->failure)
        std::rethrow_exception(run->failure);
}

} // namespace orvik
