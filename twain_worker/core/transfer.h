#pragma once

// The two ways the image comes over once the source has it ready: buffered memory strips of a grey image, or
// one native device-independent bitmap. Both answer PNG bytes, empty when there is no image; neither ends the
// transfer.

#include "core/platform.h"
#include "core/png_writer.h"

#include <functional>
#include <string>

namespace twain_worker {

using InfoSink = std::function<void(const std::string &)>;

struct MemoryTransfer {
    Bytes png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    bool ok = false;
};

// The largest image buffer either transfer allocates.
constexpr std::uint64_t kMaxImageBytes = 0x7FFFFFFFu;
constexpr std::uint32_t kMaxTransferBuffer = 0x4000000u;

// The transfer buffer for one strip: the source's preferred size, else its maximum, else 16 rows; at least one
// row and at most 64 MiB.
std::uint32_t memoryBufferSize(const TW_SETUPMEMXFER &setup, std::uint64_t rowBytes);

MemoryTransfer transferMemory(DsmBinding &dsm, TW_IDENTITY &app, TW_IDENTITY &source, const InfoSink &onInfo);

Bytes transferNative(DsmBinding &dsm, TW_IDENTITY &app, TW_IDENTITY &source, GlobalMemory &memory,
                     ImageEncoder &encoder, const InfoSink &onInfo);

// A packed bitmap of `size` bytes as PNG: 8-bit grey palettes and 16-bit grey by the grey writer, the rest by
// the encoder. Empty, with an info line, when the bitmap does not fit its bytes.
Bytes dibToPng(const std::uint8_t *dib, std::size_t size, ImageEncoder &encoder, const InfoSink &onInfo);

} // namespace twain_worker
