#pragma once

// What the worker's core asks of the platform. The Win32 adapters implement these for the real program;
// the native adapters and the tests implement them on the host.

#include "core/twain_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twain_worker {

using WindowHandle = void *;

// Movable global memory handles: the containers of capabilities and the source's native images.
class GlobalMemory {
public:
    virtual ~GlobalMemory() = default;
    // Zero-filled; none when it cannot be had.
    virtual TW_HANDLE alloc(std::size_t size) = 0;
    virtual void *lock(TW_HANDLE handle) = 0;
    virtual void unlock(TW_HANDLE handle) = 0;
    virtual void free(TW_HANDLE handle) = 0;
    // The handle's size in bytes; 0 for an invalid handle.
    virtual std::size_t size(TW_HANDLE handle) = 0;
};

// The platform's PNG encoder for bitmaps the grey writer does not take.
class ImageEncoder {
public:
    virtual ~ImageEncoder() = default;
    // A packed device-independent bitmap of `size` bytes whose pixel rows start `pixelOffset` bytes after its
    // header; empty when it cannot be encoded.
    virtual std::vector<std::uint8_t> encodeDib(const std::uint8_t *dib, std::size_t size, std::size_t pixelOffset) = 0;
};

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class PeekResult { none, quit, message };

// One loaded data source manager library; destroying it frees the library.
class DsmBinding {
public:
    virtual ~DsmBinding() = default;
    virtual TW_UINT16 entry(TW_IDENTITY *origin, TW_IDENTITY *destination, TW_UINT32 group, TW_UINT16 argumentType,
                            TW_UINT16 message, TW_MEMREF data) = 0;
};

class DsmLoader {
public:
    virtual ~DsmLoader() = default;
    // The manager library with its entry point, or none.
    virtual std::unique_ptr<DsmBinding> load() = 0;
};

class TextCodec {
public:
    virtual ~TextCodec() = default;
    // Bytes in the system's ANSI code page as UTF-8; empty when the conversion fails.
    virtual std::string ansiToUtf8(std::string_view bytes) = 0;
};

// The process, its channels, its windows and its threads.
class WorkerHost {
public:
    virtual ~WorkerHost() = default;

    // Takes the protocol channel from standard output and points standard output elsewhere; false when
    // there is no channel (events then go to the run time's standard output).
    virtual bool openProtocolOutput() = 0;
    // One line with its line feed, in one write.
    virtual void writeProtocol(const std::string &line) = 0;
    virtual void writeStdout(const std::string &line) = 0;
    virtual void flushStdout() = 0;

    virtual bool createWakeEvent() = 0;
    virtual void closeWakeEvent() = 0;
    virtual void setWake() = 0;
    // Returns on the wake event, on a window message or after the time-out.
    virtual void waitForWake(int timeoutMs) = 0;
    virtual void pumpMessages() = 0;

    // The acquisition's own pump: takes the next message of the thread into the host's slot without waiting.
    virtual PeekResult peekMessage() = 0;
    // The message taken last, as the platform's message record (what a data source is handed).
    virtual void *currentMessage() = 0;
    virtual void dispatchCurrentMessage() = 0;
    // Returns when any input arrives for the thread or after the time-out.
    virtual void waitForInput(int timeoutMs) = 0;

    // Routes unhandled structured exceptions and uncaught C++ exceptions to the report; the process then ends.
    virtual void installCrashReport(std::function<void(std::uint32_t exceptionCode)> report) = 0;

    virtual void recordMainThread() = 0;
    virtual bool hasMainThread() const = 0;
    virtual WindowHandle createHostWindow() = 0;
    virtual void destroyWindow(WindowHandle window) = 0;
    virtual WindowHandle desktopWindow() = 0;
    // A visible window of the main thread other than the host window.
    virtual std::optional<WindowHandle> findVendorWindow(WindowHandle host) = 0;
    virtual void postClose(WindowHandle window) = 0;
    // Shows the window, raises it to the top-most band and back without moving it, makes it the foreground
    // window, and answers its screen rectangle. Never waits on the window's thread.
    virtual WindowRect bringToFront(WindowHandle window) = 0;
    // Creates or replaces the file at the UTF-8 path (its folder must exist) and writes all bytes.
    virtual bool writeFile(const std::string &utf8Path, const std::vector<std::uint8_t> &bytes) = 0;
    virtual void sleepMs(int ms) = 0;
    virtual std::uint64_t tickMs() = 0;

    // Reads what standard input has; 0 at its end or on a read error.
    virtual std::size_t readInput(char *buffer, std::size_t capacity) = 0;
    virtual void startReader(std::function<void()> body) = 0;
    // Ends the reader's claim on the process: the reader may still be blocked on input.
    virtual void detachReader() = 0;
};

} // namespace twain_worker
