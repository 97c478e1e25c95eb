#include "win32/win32_host.h"

#include <cstdio>
#include <exception>
#include <string>

namespace twain_worker {

namespace {

std::function<void(std::uint32_t)> crashReport;

// the code Windows gives an uncaught C++ exception
constexpr DWORD kCppExceptionCode = 0xE06D7363u;

LONG WINAPI crashFilter(EXCEPTION_POINTERS *pointers)
{
    const DWORD code = pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 0;
    if (crashReport)
        crashReport(code);
    return EXCEPTION_EXECUTE_HANDLER;
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

struct VendorSearch {
    HWND host;
    HWND found;
};

BOOL CALLBACK findVendorWindowProc(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<VendorSearch *>(param);
    if (window == search->host || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

using DsmEntryProc = TW_UINT16(WINAPI *)(TW_IDENTITY *, TW_IDENTITY *, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);

class Win32Binding final : public DsmBinding {
public:
    Win32Binding(HMODULE module, DsmEntryProc proc) : module_(module), proc_(proc) { }
    ~Win32Binding() override { FreeLibrary(module_); }
    TW_UINT16 entry(TW_IDENTITY *origin, TW_IDENTITY *destination, TW_UINT32 group, TW_UINT16 argumentType,
                    TW_UINT16 message, TW_MEMREF data) override
    {
        return proc_(origin, destination, group, argumentType, message, data);
    }

private:
    HMODULE module_;
    DsmEntryProc proc_;
};

} // namespace

bool Win32Host::openProtocolOutput()
{
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return false;
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), out, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    protocol_ = duplicate;
    const HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE)
        SetStdHandle(STD_OUTPUT_HANDLE, null);
    (void)std::freopen("NUL", "w", stdout);
    return true;
}

void Win32Host::writeProtocol(const std::string &line)
{
    DWORD written = 0;
    WriteFile(protocol_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void Win32Host::writeStdout(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
}

void Win32Host::flushStdout()
{
    std::fflush(stdout);
}

bool Win32Host::createWakeEvent()
{
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return wake_ != nullptr;
}

void Win32Host::closeWakeEvent()
{
    CloseHandle(wake_);
}

void Win32Host::setWake()
{
    SetEvent(wake_);
}

void Win32Host::waitForWake(int timeoutMs)
{
    MsgWaitForMultipleObjects(1, &wake_, FALSE, static_cast<DWORD>(timeoutMs), QS_ALLINPUT);
}

void Win32Host::pumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            break; // dropped: the worker does not end on it
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

PeekResult Win32Host::peekMessage()
{
    if (!PeekMessageW(&current_, nullptr, 0, 0, PM_REMOVE))
        return PeekResult::none;
    return current_.message == WM_QUIT ? PeekResult::quit : PeekResult::message;
}

void Win32Host::dispatchCurrentMessage()
{
    TranslateMessage(&current_);
    DispatchMessageW(&current_);
}

void Win32Host::waitForInput(int timeoutMs)
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs), QS_ALLINPUT);
}

void Win32Host::installCrashReport(std::function<void(std::uint32_t)> report)
{
    crashReport = std::move(report);
    SetUnhandledExceptionFilter(crashFilter);
    // an uncaught C++ exception ends with the same report as a structured one
    std::set_terminate([] {
        if (crashReport)
            crashReport(kCppExceptionCode);
        TerminateProcess(GetCurrentProcess(), kCppExceptionCode);
    });
}

void Win32Host::recordMainThread()
{
    mainThreadId_ = GetCurrentThreadId();
}

WindowHandle Win32Host::createHostWindow()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvikTwainWorkerHost";
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    return CreateWindowExW(WS_EX_TOOLWINDOW, L"OrvikTwainWorkerHost", L"Orvik TWAIN worker", WS_POPUP,
                           GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1, 1, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void Win32Host::destroyWindow(WindowHandle window)
{
    DestroyWindow(static_cast<HWND>(window));
}

WindowHandle Win32Host::desktopWindow()
{
    return GetDesktopWindow();
}

std::optional<WindowHandle> Win32Host::findVendorWindow(WindowHandle host)
{
    VendorSearch search{static_cast<HWND>(host), nullptr};
    EnumThreadWindows(mainThreadId_.load(), findVendorWindowProc, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return std::nullopt;
    return search.found;
}

void Win32Host::postClose(WindowHandle window)
{
    PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
}

WindowRect Win32Host::bringToFront(WindowHandle window)
{
    const HWND w = static_cast<HWND>(window);
    // the asynchronous forms: the window belongs to the main thread, which may be busy and must never be waited on
    ShowWindowAsync(w, SW_SHOWNORMAL);
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_ASYNCWINDOWPOS;
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    SetForegroundWindow(w);
    RECT r{};
    GetWindowRect(w, &r);
    return WindowRect{r.left, r.top, r.right, r.bottom};
}

bool Win32Host::writeFile(const std::string &utf8Path, const std::vector<std::uint8_t> &bytes)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), static_cast<int>(utf8Path.size()), nullptr, 0);
    if (n <= 0)
        return false;
    std::wstring path(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), static_cast<int>(utf8Path.size()), path.data(), n);
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

void Win32Host::sleepMs(int ms)
{
    Sleep(static_cast<DWORD>(ms));
}

std::uint64_t Win32Host::tickMs()
{
    return GetTickCount64();
}

std::size_t Win32Host::readInput(char *buffer, std::size_t capacity)
{
    // ReadFile rather than the run time's stream: ExitProcess never waits on a reader blocked in its lock
    DWORD read = 0;
    if (!ReadFile(input_, buffer, static_cast<DWORD>(capacity), &read, nullptr))
        return 0;
    return read;
}

void Win32Host::startReader(std::function<void()> body)
{
    reader_ = std::thread(std::move(body));
}

void Win32Host::detachReader()
{
    if (reader_.joinable())
        reader_.detach();
}

std::unique_ptr<DsmBinding> Win32DsmLoader::load()
{
    HMODULE module =
        LoadLibraryExW(L"TWAINDSM.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) {
        wchar_t folder[MAX_PATH];
        const UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            const std::wstring path = std::wstring(folder, n) + L"\\TWAIN_32.DLL";
            module = LoadLibraryW(path.c_str());
        }
    }
    if (!module)
        return nullptr;
    auto proc = reinterpret_cast<DsmEntryProc>(reinterpret_cast<void *>(GetProcAddress(module, "DSM_Entry")));
    if (!proc) {
        FreeLibrary(module);
        return nullptr;
    }
    return std::make_unique<Win32Binding>(module, proc);
}

std::string Win32Codec::ansiToUtf8(std::string_view bytes)
{
    const int wide = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (wide <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), wide);
    const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (narrow <= 0)
        return {};
    std::string out(static_cast<std::size_t>(narrow), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, out.data(), narrow, nullptr, nullptr);
    return out;
}

} // namespace twain_worker
