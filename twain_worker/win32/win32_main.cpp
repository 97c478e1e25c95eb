#include "core/capture.h"
#include "core/worker.h"
#include "win32/win32_host.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    twain_worker::Win32Host host;
    twain_worker::Win32DsmLoader dsm;
    twain_worker::Win32Codec codec;
    twain_worker::Worker worker(host, dsm, codec);
    twain_worker::Win32GlobalMemory memory;
    twain_worker::GdiplusEncoder encoder;
    twain_worker::CaptureServices services{memory, encoder};
    twain_worker::installCapture(worker, services);
    // ExitProcess ends the reader thread too, which may still be blocked on standard input
    ExitProcess(static_cast<UINT>(worker.run()));
}
