#pragma once

// One complete acquisition of a single image: manager and source opened, transfer negotiated, source enabled,
// the wait for its image, the transfer, and the tear-down in the interface's order on every way out.

#include "core/platform.h"
#include "core/png_writer.h"
#include "core/worker.h"

#include <functional>
#include <string>

namespace twain_common {

struct AcquireRequest {
    std::string sourceName;
    bool showUi = true;
    twain_worker::WindowHandle parent = nullptr;
    bool native = false;
    std::function<bool()> shouldCancel;
    std::function<void(AcquireState)> onState;
    std::function<void(const std::string &)> onInfo;
};

struct AcquireResult {
    twain_worker::Bytes png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    std::string error;
};

} // namespace twain_common

namespace twain_worker {

// What one acquisition reaches of the platform.
struct AcquireContext {
    DsmLoader &dsm;
    TextCodec &codec;
    WorkerHost &host;
    GlobalMemory &memory;
    ImageEncoder &encoder;
};

// The capability's current value, or -1.
TW_INT32 getCapability(DsmBinding &dsm, GlobalMemory &memory, TW_IDENTITY &app, TW_IDENTITY &source, TW_UINT16 cap);
bool setCapability(DsmBinding &dsm, GlobalMemory &memory, TW_IDENTITY &app, TW_IDENTITY &source, TW_UINT16 cap,
                   TW_UINT16 itemType, TW_UINT32 value);

twain_common::AcquireResult acquire(const twain_common::AcquireRequest &request, AcquireContext &context);

} // namespace twain_worker
