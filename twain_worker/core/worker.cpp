#include "core/worker.h"

#include "core/dsm.h"
#include "core/protocol.h"

#include <cstdio>

namespace twain_worker {

Worker::Worker(WorkerHost &host, DsmLoader &dsm, TextCodec &codec) : host_(host), dsm_(dsm), codec_(codec)
{
}

int Worker::run()
{
    protocol_ = host_.openProtocolOutput();
    if (!host_.createWakeEvent())
        return 1;
    host_.recordMainThread();
    hostWindow_ = host_.createHostWindow();
    host_.installCrashReport([this](std::uint32_t code) { reportCrash(code); });
    const bool dsm = probeDsm(dsm_);
    writeEvent(readyEvent(dsm));
    // started only now, so that nothing is read before `ready`
    host_.startReader([this] { readCommands(); });

    for (;;) {
        if (quit_.load())
            break;
        host_.waitForWake(500);
        host_.pumpMessages();
        std::unique_lock lock(queueLock_);
        bool stop = false;
        while (!queue_.empty()) {
            std::string line = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            dispatch(line);
            if (quit_.load()) {
                // lines still queued are dropped without a reply
                stop = true;
                break;
            }
            lock.lock();
        }
        if (stop)
            break;
    }
    shutdown();
    return 0;
}

void Worker::dispatch(const std::string &line)
{
    const std::string cmd = jsonGetString(line, "cmd");
    const std::int64_t id = jsonGetInt(line, "id", -1);
    if (cmd == "ping")
        handlePing(id);
    else if (cmd == "list")
        handleList(id);
    else if (cmd == "select")
        handleSelect(id);
    else if (cmd == "capture" && capture_)
        capture_(*this, line, id);
    else
        writeErrorEvent(id, "bad_command", "unknown cmd: " + cmd);
}

void Worker::handlePing(std::int64_t id)
{
    writeEvent(pongEvent(id, probeDsm(dsm_)));
}

void Worker::handleList(std::int64_t id)
{
    writeEvent(sourcesEvent(id, enumerateSources(dsm_, codec_, host_.desktopWindow())));
}

void Worker::handleSelect(std::int64_t id)
{
    const int r = userSelectSource(dsm_, hostWindow_, host_.desktopWindow());
    writeEvent(selectedEvent(id, r == selectChosen, r != selectNotShown));
}

void Worker::readCommands()
{
    std::string buffer;
    buffer.reserve(1024);
    char chunk[4096];
    for (;;) {
        const std::size_t n = host_.readInput(chunk, sizeof chunk);
        if (n == 0)
            break;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\r')
                continue;
            if (c != '\n') {
                buffer += c;
                continue;
            }
            if (buffer.empty())
                continue;
            onLine(buffer);
            buffer.clear();
        }
    }
    // end of input: bytes after the last line feed are dropped
    quit_.exchange(true);
    cancel_.exchange(true);
    closeVendorWindows();
    host_.setWake();
}

void Worker::onLine(const std::string &line)
{
    const std::string cmd = jsonGetString(line, "cmd");
    if (cmd == "cancel") {
        cancel_.exchange(true);
        closeVendorWindows();
    } else if (cmd == "quit") {
        quit_.exchange(true);
        cancel_.exchange(true);
        closeVendorWindows();
    } else {
        std::lock_guard lock(queueLock_);
        queue_.push_back(line);
    }
    host_.setWake();
}

void Worker::closeVendorWindows()
{
    for (int i = 0; i < 20; ++i) {
        if (!host_.hasMainThread())
            return;
        const auto window = host_.findVendorWindow(hostWindow_);
        if (!window)
            return;
        host_.postClose(*window);
        host_.sleepMs(100);
    }
}

void Worker::writeLocked(const std::string &line)
{
    if (protocol_) {
        host_.writeProtocol(line + '\n');
    } else {
        host_.writeStdout(line + '\n');
        host_.flushStdout();
    }
}

void Worker::writeEvent(const std::string &line)
{
    std::lock_guard lock(eventLock_);
    writeLocked(line);
}

void Worker::writeErrorEvent(std::int64_t id, std::string_view code, std::string_view message)
{
    writeEvent(errorEvent(id, code, message));
}

void Worker::writeStateEvent(twain_common::AcquireState state)
{
    const char *name = state == twain_common::waiting ? "waiting"
        : state == twain_common::transferring         ? "transferring"
                                                      : "opening";
    phase_.exchange(name);
    writeEvent(stageEvent(name));
}

void Worker::writeInfoEvent(std::string_view detail)
{
    writeEvent(infoEvent(detail));
}

void Worker::reportCrash(std::uint32_t exceptionCode)
{
    char text[160];
    const std::string id = idField(currentId_);
    std::snprintf(text, sizeof text,
                  "{\"event\":\"error\"%s,\"code\":\"crash\",\"message\":\"exception 0x%08lX during %s\"}", id.c_str(),
                  static_cast<unsigned long>(exceptionCode), phase_.load());
    // the faulting thread may hold the event lock: then write past it rather than wait
    std::unique_lock lock(eventLock_, std::try_to_lock);
    writeLocked(text);
    host_.flushStdout();
}

bool Worker::shouldCancel(std::uint64_t deadline, bool &timedOut)
{
    // the quit flag too: a capture that starts as a quit arrives clears the cancel flag, never the quit
    if (cancel_.load() || quit_.load())
        return true;
    if (deadline != 0 && host_.tickMs() > deadline) {
        timedOut = true;
        return true;
    }
    return false;
}

void Worker::shutdown()
{
    writeEvent(byeEvent());
    host_.flushStdout();
    host_.detachReader();
    if (hostWindow_)
        host_.destroyWindow(hostWindow_);
    host_.closeWakeEvent();
}

} // namespace twain_worker
