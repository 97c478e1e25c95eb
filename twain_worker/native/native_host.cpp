#include "native/native_host.h"

#include "core/protocol.h"
#include "fake_dsm/fake_dsm.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace twain_worker {

namespace {
std::function<void(std::uint32_t)> crashReport;

// the code Windows gives an uncaught C++ exception
constexpr std::uint32_t kCppExceptionCode = 0xE06D7363u;
} // namespace

NativeHost::NativeHost() : program_(true), inputFd_(0), outputFd_(1)
{
}

NativeHost::NativeHost(int inputFd, int outputFd) : program_(false), inputFd_(inputFd), outputFd_(outputFd)
{
}

NativeHost::~NativeHost()
{
    if (reader_.joinable())
        reader_.join();
}

void NativeHost::joinReader()
{
    if (reader_.joinable())
        reader_.join();
}

bool NativeHost::openProtocolOutput()
{
    if (!program_) {
        protocolFd_ = outputFd_;
        return true;
    }
    protocolFd_ = ::dup(outputFd_);
    if (protocolFd_ < 0)
        return false;
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, outputFd_);
        ::close(null);
    }
    return true;
}

void NativeHost::writeProtocol(const std::string &line)
{
    std::size_t done = 0;
    while (done < line.size()) {
        const auto n = ::write(protocolFd_, line.data() + done, line.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void NativeHost::writeStdout(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
}

void NativeHost::flushStdout()
{
    std::fflush(stdout);
}

void NativeHost::setWake()
{
    {
        std::lock_guard lock(wakeLock_);
        woken_ = true;
    }
    wakeSignal_.notify_one();
}

void NativeHost::waitForWake(int timeoutMs)
{
    std::unique_lock lock(wakeLock_);
    wakeSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return woken_; });
    woken_ = false;
}

void NativeHost::installCrashReport(std::function<void(std::uint32_t)> report)
{
    crashReport = std::move(report);
    std::set_terminate([] {
        if (crashReport)
            crashReport(kCppExceptionCode);
        std::_Exit(static_cast<int>(kCppExceptionCode & 0xFF));
    });
}

void NativeHost::sleepMs(int ms)
{
    native_system::sleep(ms);
}

std::uint64_t NativeHost::tickMs()
{
    return native_system::tick();
}

void NativeHost::pumpMessages()
{
    native_system::Message m;
    while (native_system::take(m)) {
        if (m.message == native_system::kQuit)
            break;
        native_system::dispatch(m);
    }
}

PeekResult NativeHost::peekMessage()
{
    if (!native_system::take(current_))
        return PeekResult::none;
    return current_.message == native_system::kQuit ? PeekResult::quit : PeekResult::message;
}

std::optional<WindowHandle> NativeHost::findVendorWindow(WindowHandle host)
{
    return native_system::findVisibleWindow(host);
}

void NativeHost::postClose(WindowHandle window)
{
    native_system::post(native_system::Message{window, native_system::kClose, 0, 0});
}

WindowRect NativeHost::bringToFront(WindowHandle window)
{
    const auto r = native_system::bringToFront(window);
    return WindowRect{r.left, r.top, r.right, r.bottom};
}

bool NativeHost::writeFile(const std::string &utf8Path, const std::vector<std::uint8_t> &bytes)
{
    if (utf8Path.empty())
        return false;
    std::ofstream out(utf8Path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

std::size_t NativeHost::readInput(char *buffer, std::size_t capacity)
{
    for (;;) {
        const auto n = ::read(inputFd_, buffer, capacity);
        if (n > 0)
            return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR)
            continue;
        return 0;
    }
}

void NativeHost::startReader(std::function<void()> body)
{
    reader_ = std::thread(std::move(body));
}

void NativeHost::detachReader()
{
    // the program ends right after; tests join the reader once its input is closed
    if (program_ && reader_.joinable())
        reader_.detach();
}

namespace {
class FakeBinding final : public DsmBinding {
public:
    TW_UINT16 entry(TW_IDENTITY *origin, TW_IDENTITY *destination, TW_UINT32 group, TW_UINT16 argumentType,
                    TW_UINT16 message, TW_MEMREF data) override
    {
        return fake_dsm::entry(origin, destination, group, argumentType, message, data);
    }
};
} // namespace

std::unique_ptr<DsmBinding> NativeFakeDsmLoader::load()
{
    if (!fake_dsm::present())
        return nullptr;
    return std::make_unique<FakeBinding>();
}

std::string Cp1252Codec::ansiToUtf8(std::string_view bytes)
{
    // 0x80..0x9F of Windows-1252; 0 marks the five bytes it leaves undefined
    static const unsigned short high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        unsigned code = b;
        if (b >= 0x80 && b <= 0x9F) {
            code = high[b - 0x80];
            if (code == 0)
                return {};
        }
        appendUtf8(out, code);
    }
    return out;
}

} // namespace twain_worker
