#include <windows.h>

#include <cstdio>

// Holds Wine's default desktop for a whole test suite. Without it every worker run is the desktop's only user, so
// each run brings Wine's desktop process up and down, and a worker started meanwhile can wait past its handshake
// time.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"OrvikDesktopHolder";
    RegisterClassW(&wc);
    // a top-level window, never shown: it ties the process to the desktop
    if (!CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance,
                         nullptr))
        return 1;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    WriteFile(out, "held\n", 5, &written, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
