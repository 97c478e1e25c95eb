#include "core/capture.h"

#include "core/protocol.h"
#include "core/session.h"

#include <atomic>
#include <thread>

namespace twain_worker {

void watchVendorDialog(Worker &worker)
{
    WorkerHost &host = worker.host();
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (host.hasMainThread()) {
            if (const auto window = host.findVendorWindow(worker.hostWindow())) {
                const WindowRect r = host.bringToFront(*window);
                worker.writeEvent(dialogEvent(r.left, r.top, r.right - r.left, r.bottom - r.top));
                return;
            }
        }
        host.sleepMs(300);
    }
}

void handleCapture(Worker &worker, CaptureServices &services, const std::string &line, std::int64_t id)
{
    const std::string source = jsonGetString(line, "source");
    const std::string out = jsonGetString(line, "out");
    const std::int64_t timeoutMs = jsonGetInt(line, "timeoutMs", 0);
    const std::int64_t showUi = jsonGetInt(line, "showUi", 1);
    const std::string xfer = jsonGetString(line, "xfer");
    if (out.empty()) {
        worker.writeErrorEvent(id, "bad_command", "capture requires \"out\" path");
        return;
    }
    // a cancel that came before this capture is not meant for it; a quit still is (see shouldCancel)
    worker.clearCancel();
    WorkerHost &host = worker.host();
    const std::uint64_t deadline = timeoutMs > 0 ? host.tickMs() + static_cast<std::uint64_t>(timeoutMs) : 0;
    bool timedOut = false;

    twain_common::AcquireRequest request;
    request.sourceName = source;
    request.showUi = showUi != 0;
    request.parent = worker.hostWindow();
    request.native = xfer == "native";
    request.shouldCancel = [&] { return worker.shouldCancel(deadline, timedOut); };
    request.onState = [&](twain_common::AcquireState state) { worker.writeStateEvent(state); };
    request.onInfo = [&](const std::string &text) { worker.writeInfoEvent(text); };

    worker.setCurrentCommandId(id);
    worker.setPhase("opening");
    std::atomic<bool> watcherDone{false};
    std::thread watcher([&] {
        watchVendorDialog(worker);
        watcherDone.store(true);
        host.setWake();
    });
    AcquireContext context{worker.dsm(), worker.codec(), host, services.memory, services.encoder};
    twain_common::AcquireResult result = acquire(request, context);
    // the watcher's window calls may need this thread's messages: keep them flowing while it finishes
    while (!watcherDone.load()) {
        host.pumpMessages();
        host.waitForInput(50);
    }
    watcher.join();
    worker.setPhase("done");
    worker.setCurrentCommandId(-1);

    if (!result.error.empty() || result.png.empty()) {
        const std::string code = timedOut ? "timeout" : result.error.empty() ? "no_image" : result.error;
        worker.writeErrorEvent(id, code, "capture failed");
        return;
    }
    if (!host.writeFile(out, result.png)) {
        worker.writeErrorEvent(id, "write_failed", "could not write " + out);
        return;
    }
    worker.writeEvent(capturedEvent(id, out, result.width, result.height, result.bitDepth));
}

void installCapture(Worker &worker, CaptureServices &services)
{
    worker.setCaptureHandler(
        [&services](Worker &w, const std::string &line, std::int64_t id) { handleCapture(w, services, line, id); });
}

} // namespace twain_worker
