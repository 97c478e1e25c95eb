#pragma once

// The `capture` command: one acquisition on the main thread while a watcher thread brings the source's own
// window to the front, the PNG written where the application asked, and one `captured` or `error` event.

#include "core/platform.h"
#include "core/worker.h"

#include <cstdint>
#include <string>

namespace twain_worker {

struct CaptureServices {
    GlobalMemory &memory;
    ImageEncoder &encoder;
};

void handleCapture(Worker &worker, CaptureServices &services, const std::string &line, std::int64_t id);

// Tries 50 times, 300 ms apart, to find the main thread's visible window other than the host window; reports
// the first one found as a "dialog" state after bringing it to the front.
void watchVendorDialog(Worker &worker);

// Makes `capture` a command of this worker; the services outlive it.
void installCapture(Worker &worker, CaptureServices &services);

} // namespace twain_worker
