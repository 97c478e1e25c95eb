#include "data/datasources/local/raster_worker.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

#include <exception>
#include <memory>

namespace orvik {

QCoro::Task<> IsolateRasterWorker::run(std::function<void()> job)
{
    struct Outcome {
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, outcome, job = std::move(job)] {
        try {
            job();
        } catch (...) {
            outcome->error = std::current_exception();
        }
        promise->finish();
    });
    co_await future;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
}

} // namespace orvik
