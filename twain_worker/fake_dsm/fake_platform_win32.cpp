#include "fake_dsm/fake_platform.h"

#include <windows.h>

namespace fake_dsm::platform {

namespace {

constexpr UINT kSignal = WM_APP + 0x77;
constexpr UINT kForeign = WM_APP + 0x78;
const wchar_t kClass[] = L"OrvikFakeTwainSource";

LRESULT CALLBACK sourceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        if (GetWindowLongPtrW(window, GWLP_USERDATA) == static_cast<LONG_PTR>(CloseBehaviour::request))
            PostMessageW(window, kSignal, 0x0102, 0);
        return 0;
    }
    if (message == WM_TIMER) {
        KillTimer(window, wParam);
        PostMessageW(window, kSignal, wParam, 0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void *alloc(std::size_t size)
{
    return GlobalAlloc(GHND, size);
}
void *lock(void *handle)
{
    return GlobalLock(handle);
}
void unlock(void *handle)
{
    GlobalUnlock(handle);
}
void free(void *handle)
{
    GlobalFree(handle);
}

void *createWindow(bool visible, int left, int top, int width, int height, CloseBehaviour onClose)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = sourceWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, kClass, L"Fake TWAIN source", WS_POPUP | (visible ? WS_VISIBLE : 0), left, top,
                                  width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(onClose));
    return window;
}

void destroyWindow(void *window)
{
    DestroyWindow(static_cast<HWND>(window));
}

void postSignal(void *window, std::uint16_t twainMessage)
{
    PostMessageW(static_cast<HWND>(window), kSignal, twainMessage, 0);
}

void postSignalAfter(void *window, std::uint16_t twainMessage, int ms)
{
    SetTimer(static_cast<HWND>(window), twainMessage, static_cast<UINT>(ms), nullptr);
}

void postForeign(void *window)
{
    PostMessageW(static_cast<HWND>(window), kForeign, 0, 0);
}

bool signalOf(const void *message, void *window, std::uint16_t &twainMessage)
{
    const auto *m = static_cast<const MSG *>(message);
    if (!m || m->hwnd != static_cast<HWND>(window) || m->message != kSignal)
        return false;
    twainMessage = static_cast<std::uint16_t>(m->wParam);
    return true;
}

} // namespace fake_dsm::platform
