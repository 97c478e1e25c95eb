#pragma once

// The worker's frame: output channel, host window, reader thread, command loop, handlers, event writers,
// crash report and orderly end.

#include "core/platform.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace twain_common {
enum AcquireState { opening = 0, waiting = 1, transferring = 2 };
}

namespace twain_worker {

class Worker {
public:
    // Runs the `capture` command on the main thread; it writes its own `captured` or `error` event.
    using CaptureHandler = std::function<void(Worker &worker, const std::string &line, std::int64_t id)>;

    Worker(WorkerHost &host, DsmLoader &dsm, TextCodec &codec);

    void setCaptureHandler(CaptureHandler handler) { capture_ = std::move(handler); }

    // Start-up, command loop and shutdown; returns the process exit code (0 after `bye`, 1 without a wake
    // event). The caller ends the process with it.
    int run();

    void writeEvent(const std::string &line);
    void writeErrorEvent(std::int64_t id, std::string_view code, std::string_view message);
    void writeStateEvent(twain_common::AcquireState state);
    void writeInfoEvent(std::string_view detail);

    // The crash report of any thread; never waits on the event lock.
    void reportCrash(std::uint32_t exceptionCode);

    // The capture's cancel check: the cancel or quit flag, else a deadline (0: none) strictly passed on the tick clock,
    // which also sets timedOut.
    bool shouldCancel(std::uint64_t deadline, bool &timedOut);

    void clearCancel() { cancel_.store(false); }
    void setPhase(const char *phase) { phase_.exchange(phase); }
    void setCurrentCommandId(std::int64_t id) { currentId_ = id; }
    WindowHandle hostWindow() const { return hostWindow_; }
    WorkerHost &host() { return host_; }
    DsmLoader &dsm() { return dsm_; }
    TextCodec &codec() { return codec_; }

    // Body of the reader thread.
    void readCommands();
    void closeVendorWindows();

private:
    void onLine(const std::string &line);
    void dispatch(const std::string &line);
    void handlePing(std::int64_t id);
    void handleList(std::int64_t id);
    void handleSelect(std::int64_t id);
    void writeLocked(const std::string &line);
    void shutdown();

    WorkerHost &host_;
    DsmLoader &dsm_;
    TextCodec &codec_;
    CaptureHandler capture_;

    bool protocol_ = false;
    std::mutex eventLock_;
    std::mutex queueLock_;
    std::deque<std::string> queue_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> quit_{false};
    WindowHandle hostWindow_ = nullptr;
    // read by the crash report as they stand, on whichever thread faults
    volatile std::int64_t currentId_ = -1;
    std::atomic<const char *> phase_{"idle"};
};

} // namespace twain_worker
