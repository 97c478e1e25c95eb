#include <cstdlib>

#include "core/capture.h"
#include "core/worker.h"
#include "native/native_host.h"

// The worker on the build host, against the in-process fake manager.
int main()
{
    twain_worker::NativeHost host;
    twain_worker::NativeFakeDsmLoader dsm;
    twain_worker::Cp1252Codec codec;
    twain_worker::Worker worker(host, dsm, codec);
    twain_worker::NativeGlobalMemory memory;
    twain_worker::NoColourEncoder encoder;
    twain_worker::CaptureServices services{memory, encoder};
    twain_worker::installCapture(worker, services);
    const int code = worker.run();
    std::_Exit(code);
}
