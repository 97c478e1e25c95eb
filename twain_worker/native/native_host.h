#pragma once

// The worker's platform on the build host: pipes or the process's own standard streams, a condition
// variable for the wake event, no windows. Used by the core's tests and by the native worker program.

#include "core/platform.h"
#include "native/native_system.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace twain_worker {

class NativeHost final : public WorkerHost {
public:
    // The program: takes the protocol channel from standard output and reads standard input.
    NativeHost();
    // Tests: events to `outputFd`, commands from `inputFd`; the reader thread is joined by joinReader().
    NativeHost(int inputFd, int outputFd);
    ~NativeHost() override;

    void joinReader();

    bool openProtocolOutput() override;
    void writeProtocol(const std::string &line) override;
    void writeStdout(const std::string &line) override;
    void flushStdout() override;
    bool createWakeEvent() override { return true; }
    void closeWakeEvent() override { }
    void setWake() override;
    void waitForWake(int timeoutMs) override;
    void pumpMessages() override;
    PeekResult peekMessage() override;
    void *currentMessage() override { return &current_; }
    void dispatchCurrentMessage() override { native_system::dispatch(current_); }
    void waitForInput(int timeoutMs) override { native_system::wait(timeoutMs); }
    void installCrashReport(std::function<void(std::uint32_t)> report) override;
    void recordMainThread() override { mainThread_ = true; }
    bool hasMainThread() const override { return mainThread_; }
    WindowHandle createHostWindow() override { return &hostWindow_; }
    void destroyWindow(WindowHandle) override { }
    WindowHandle desktopWindow() override { return &desktop_; }
    std::optional<WindowHandle> findVendorWindow(WindowHandle host) override;
    void postClose(WindowHandle window) override;
    WindowRect bringToFront(WindowHandle window) override;
    bool writeFile(const std::string &utf8Path, const std::vector<std::uint8_t> &bytes) override;
    void sleepMs(int ms) override;
    std::uint64_t tickMs() override;
    std::size_t readInput(char *buffer, std::size_t capacity) override;
    void startReader(std::function<void()> body) override;
    void detachReader() override;

private:
    const bool program_;
    int inputFd_;
    int outputFd_;
    int protocolFd_ = -1;
    std::mutex wakeLock_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;
    std::atomic<bool> mainThread_{false};
    std::thread reader_;
    int hostWindow_ = 0;
    int desktop_ = 0;
    native_system::Message current_;
};

class NativeGlobalMemory final : public GlobalMemory {
public:
    TW_HANDLE alloc(std::size_t size) override { return native_system::alloc(size); }
    void *lock(TW_HANDLE handle) override { return native_system::lock(handle); }
    void unlock(TW_HANDLE handle) override { native_system::unlock(handle); }
    void free(TW_HANDLE handle) override { native_system::free(handle); }
    std::size_t size(TW_HANDLE handle) override { return native_system::size(handle); }
};

// The build host has no platform encoder for colour bitmaps: they come out as no image. Tests bring their own.
class NoColourEncoder final : public ImageEncoder {
public:
    std::vector<std::uint8_t> encodeDib(const std::uint8_t *, std::size_t, std::size_t) override { return {}; }
};

// The manager of the native build: our fake, in process.
class NativeFakeDsmLoader final : public DsmLoader {
public:
    std::unique_ptr<DsmBinding> load() override;
};

// Windows-1252, the ANSI code page of a western Windows install.
class Cp1252Codec final : public TextCodec {
public:
    std::string ansiToUtf8(std::string_view bytes) override;
};

} // namespace twain_worker
