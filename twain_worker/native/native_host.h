#pragma once

// The worker's platform on the build host: pipes or the process's own standard streams, a condition
// variable for the wake event, no windows. Used by the core's tests and by the native worker program.

#include "core/platform.h"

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
    void pumpMessages() override { }
    void installCrashReport(std::function<void(std::uint32_t)> report) override;
    void recordMainThread() override { mainThread_ = true; }
    bool hasMainThread() const override { return mainThread_; }
    WindowHandle createHostWindow() override { return &hostWindow_; }
    void destroyWindow(WindowHandle) override { }
    WindowHandle desktopWindow() override { return &desktop_; }
    std::optional<WindowHandle> findVendorWindow(WindowHandle) override { return std::nullopt; }
    void postClose(WindowHandle) override { }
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
