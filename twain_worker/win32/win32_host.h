#pragma once

// The worker's platform on Windows.

#include "core/platform.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace twain_worker {

class Win32Host final : public WorkerHost {
public:
    bool openProtocolOutput() override;
    void writeProtocol(const std::string &line) override;
    void writeStdout(const std::string &line) override;
    void flushStdout() override;
    bool createWakeEvent() override;
    void closeWakeEvent() override;
    void setWake() override;
    void waitForWake(int timeoutMs) override;
    void pumpMessages() override;
    PeekResult peekMessage() override;
    void *currentMessage() override { return &current_; }
    void dispatchCurrentMessage() override;
    void waitForInput(int timeoutMs) override;
    void installCrashReport(std::function<void(std::uint32_t)> report) override;
    void recordMainThread() override;
    bool hasMainThread() const override { return mainThreadId_.load() != 0; }
    WindowHandle createHostWindow() override;
    void destroyWindow(WindowHandle window) override;
    WindowHandle desktopWindow() override;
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
    HANDLE protocol_ = INVALID_HANDLE_VALUE;
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE wake_ = nullptr;
    std::atomic<DWORD> mainThreadId_{0};
    std::thread reader_;
    MSG current_{};
};

class Win32GlobalMemory final : public GlobalMemory {
public:
    TW_HANDLE alloc(std::size_t size) override { return GlobalAlloc(GHND, size); }
    void *lock(TW_HANDLE handle) override { return GlobalLock(handle); }
    void unlock(TW_HANDLE handle) override { GlobalUnlock(handle); }
    void free(TW_HANDLE handle) override { GlobalFree(handle); }
    std::size_t size(TW_HANDLE handle) override { return GlobalSize(handle); }
};

// Colour and other bitmaps through GDI+, started for each conversion only.
class GdiplusEncoder final : public ImageEncoder {
public:
    std::vector<std::uint8_t> encodeDib(const std::uint8_t *dib, std::size_t size, std::size_t pixelOffset) override;
};

// The manager library from the worker's own folder or the system folder, else TWAIN_32.DLL of the Windows
// folder; never from the current folder or PATH, so that a planted library cannot run inside the worker.
class Win32DsmLoader final : public DsmLoader {
public:
    std::unique_ptr<DsmBinding> load() override;
};

class Win32Codec final : public TextCodec {
public:
    std::string ansiToUtf8(std::string_view bytes) override;
};

} // namespace twain_worker
