#pragma once

#include <functional>

#include <qcorotask.h>

namespace orvik {

// Runs the renderer's jobs away from the UI thread. A job changes nothing its caller can see: its inputs
// are immutable rasters (RasterPtr points to const, and their buffers count their sharers atomically) and
// byte arrays it only reads, shared with the caller rather than copied on the UI thread; it hands its
// result back when it ends. A failure of the job is the task's failure.
class RasterWorker {
public:
    virtual ~RasterWorker() = default;
    virtual QCoro::Task<> run(std::function<void()> job) = 0;
};

// Each job on a short-lived thread of the pool; the awaiting coroutine resumes on its own thread.
class IsolateRasterWorker final : public RasterWorker {
public:
    QCoro::Task<> run(std::function<void()> job) override;
};

} // namespace orvik
