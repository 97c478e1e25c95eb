#include "core/transfer.h"

#include <cstring>

namespace twain_worker {

namespace {

void report(const InfoSink &onInfo, const std::string &text)
{
    if (onInfo)
        onInfo(text);
}

std::string u(std::uint64_t v)
{
    return std::to_string(v);
}

std::string s(std::int64_t v)
{
    return std::to_string(v);
}

// BITMAPINFOHEADER, read field by field so that no unaligned record is formed over the source's bytes.
struct DibHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
};

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

template <class T>
T readAt(const std::uint8_t *p, std::size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

DibHeader readHeader(const std::uint8_t *dib)
{
    DibHeader h;
    h.size = readAt<std::uint32_t>(dib, 0);
    h.width = readAt<std::int32_t>(dib, 4);
    h.height = readAt<std::int32_t>(dib, 8);
    h.bitCount = readAt<std::uint16_t>(dib, 14);
    h.compression = readAt<std::uint32_t>(dib, 16);
    h.sizeImage = readAt<std::uint32_t>(dib, 20);
    h.clrUsed = readAt<std::uint32_t>(dib, 32);
    return h;
}

} // namespace

std::uint32_t memoryBufferSize(const TW_SETUPMEMXFER &setup, std::uint64_t rowBytes)
{
    std::uint64_t size = setup.Preferred;
    if (size == 0 || size == TWON_DONTCARE32)
        size = setup.MaxBufSize;
    if (size == 0 || size == TWON_DONTCARE32)
        size = 16 * rowBytes;
    if (size < rowBytes)
        size = rowBytes;
    if (size > kMaxTransferBuffer)
        size = kMaxTransferBuffer;
    return static_cast<std::uint32_t>(size);
}

MemoryTransfer transferMemory(DsmBinding &dsm, TW_IDENTITY &app, TW_IDENTITY &source, const InfoSink &onInfo)
{
    MemoryTransfer out;
    TW_IMAGEINFO info;
    std::memset(&info, 0, sizeof info);
    if (dsm.entry(&app, &source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) {
        report(onInfo, "imageinfo: MSG_GET failed");
        return out;
    }
    report(onInfo,
           "imageinfo: w=" + s(info.ImageWidth) + " h=" + s(info.ImageLength) + " bpp=" + s(info.BitsPerPixel)
               + " pixel=" + s(info.PixelType) + " planar=" + u(info.Planar) + " compression=" + u(info.Compression));
    if (info.ImageWidth <= 0 || info.ImageLength <= 0 || (info.PixelType != TWPT_BW && info.PixelType != TWPT_GRAY)
        || info.BitsPerPixel > 16 || info.Planar != 0)
        return out;
    // samples below a byte would be taken one byte a pixel and come out as noise
    if (info.BitsPerPixel < 8) {
        report(onInfo, "memxfer: refused, bpp=" + s(info.BitsPerPixel) + " is below 8");
        return out;
    }
    const int depth = info.BitsPerPixel >= 9 ? 16 : 8;
    const std::uint64_t width = static_cast<std::uint64_t>(info.ImageWidth);
    const std::uint64_t height = static_cast<std::uint64_t>(info.ImageLength);
    const std::uint64_t rowBytes = depth == 16 ? width * 2 : width;
    if (rowBytes * height > kMaxImageBytes) {
        report(onInfo, "memxfer: refused, image of " + u(rowBytes * height) + " bytes is over " + u(kMaxImageBytes));
        return out;
    }

    TW_SETUPMEMXFER setup;
    std::memset(&setup, 0, sizeof setup);
    if (dsm.entry(&app, &source, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS) {
        report(onInfo, "setupmemxfer: MSG_GET failed");
        return out;
    }
    const std::uint32_t bufferSize = memoryBufferSize(setup, rowBytes);
    report(onInfo,
           "setupmemxfer: min=" + u(setup.MinBufSize) + " max=" + u(setup.MaxBufSize)
               + " preferred=" + u(setup.Preferred) + " using=" + u(bufferSize));

    std::vector<std::uint8_t> buffer(bufferSize, 0);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(rowBytes * height), 0);
    std::uint64_t rowsFilled = 0;
    TW_UINT16 rc = TWRC_SUCCESS;
    for (;;) {
        TW_IMAGEMEMXFER block;
        std::memset(&block, 0, sizeof block);
        block.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
        block.Memory.Length = bufferSize;
        block.Memory.TheMem = buffer.data();
        rc = dsm.entry(&app, &source, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &block);
        if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE)
            break;
        std::uint64_t written = block.BytesWritten;
        if (written == TWON_DONTCARE32 || written > bufferSize)
            written = bufferSize;
        std::uint64_t stride = block.BytesPerRow;
        if (stride == 0 || stride == TWON_DONTCARE32 || stride > written)
            stride = rowBytes;
        const std::uint64_t rows = written / stride;
        for (std::uint64_t i = 0; i < rows && rowsFilled < height; ++i) {
            const std::uint64_t offset = i * stride;
            if (offset >= written)
                break;
            const std::uint64_t n = written - offset < rowBytes ? written - offset : rowBytes;
            std::memcpy(image.data() + rowsFilled * rowBytes, buffer.data() + offset, static_cast<std::size_t>(n));
            ++rowsFilled;
        }
        if (rc == TWRC_XFERDONE)
            break;
    }
    report(onInfo, "memxfer: rc=" + u(rc) + " rows=" + u(rowsFilled) + "/" + u(height));
    if (rc != TWRC_XFERDONE || rowsFilled == 0)
        return out;
    out.png = encodeGrayPng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), image.data(), depth);
    out.width = static_cast<std::uint32_t>(width);
    out.height = static_cast<std::uint32_t>(height);
    out.bitDepth = depth;
    out.ok = !out.png.empty();
    return out;
}

Bytes dibToPng(const std::uint8_t *dib, std::size_t size, ImageEncoder &encoder, const InfoSink &onInfo)
{
    const auto doesNotFit = [&](const std::string &why) {
        report(onInfo, "nativexfer: bitmap does not fit its handle (" + why + ")");
        return Bytes{};
    };
    if (!dib || size < kInfoHeaderSize)
        return doesNotFit("no header");
    const DibHeader h = readHeader(dib);
    if (h.size < kInfoHeaderSize || h.size > size)
        return doesNotFit("header size " + u(h.size));
    std::uint64_t colours = 0;
    if (h.bitCount <= 8)
        colours = h.clrUsed != 0 ? h.clrUsed : (std::uint64_t{1} << h.bitCount);
    std::uint64_t pixelOffset = std::uint64_t{h.size} + colours * 4;
    // the three masks follow the header only in its 40-byte form; longer headers hold them
    if (h.compression == BI_BITFIELDS && h.size == kInfoHeaderSize)
        pixelOffset += 12;
    if (pixelOffset > size)
        return doesNotFit("colour table of " + u(colours));
    if (h.width <= 0 || h.height == 0)
        return doesNotFit("width " + s(h.width) + " height " + s(h.height));
    const std::uint64_t width = static_cast<std::uint64_t>(h.width);
    const std::uint64_t rows = h.height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(h.height))
                                            : static_cast<std::uint64_t>(h.height);
    const std::uint64_t stride = ((std::uint64_t{h.bitCount} * width + 31) / 32) * 4;
    const bool packed = h.compression == BI_RGB || h.compression == BI_BITFIELDS;
    const std::uint64_t pixelBytes = packed ? stride * rows : h.sizeImage;
    if (!packed && pixelBytes == 0)
        return doesNotFit("compressed without its size");
    if (pixelBytes > size - pixelOffset)
        return doesNotFit(u(pixelBytes) + " pixel bytes after " + u(pixelOffset));

    if (h.compression == BI_RGB && (h.bitCount == 8 || h.bitCount == 16)) {
        const std::uint64_t bytesPerPixel = h.bitCount == 16 ? 2 : 1;
        const std::uint64_t rowBytes = bytesPerPixel * width;
        if (rowBytes * rows > kMaxImageBytes)
            return doesNotFit("image of " + u(rowBytes * rows) + " bytes");
        const bool topDown = h.height < 0;
        const std::uint8_t *pixels = dib + pixelOffset;
        const std::uint8_t *palette = dib + h.size;
        bool grey = true;
        if (h.bitCount == 8) {
            for (std::uint64_t i = 0; i < colours && grey; ++i)
                grey = palette[i * 4] == palette[i * 4 + 1] && palette[i * 4 + 1] == palette[i * 4 + 2];
        }
        if (grey) {
            std::vector<std::uint8_t> packedRows(static_cast<std::size_t>(rowBytes * rows), 0);
            for (std::uint64_t i = 0; i < rows; ++i) {
                const std::uint64_t sourceRow = topDown ? i : rows - 1 - i;
                std::memcpy(packedRows.data() + i * rowBytes, pixels + sourceRow * stride,
                            static_cast<std::size_t>(rowBytes));
            }
            if (h.bitCount == 8) {
                for (auto &v : packedRows) {
                    if (v < colours)
                        v = palette[std::size_t{v} * 4 + 2];
                }
            }
            return encodeGrayPng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rows), packedRows.data(),
                                 h.bitCount);
        }
    }
    return encoder.encodeDib(dib, size, static_cast<std::size_t>(pixelOffset));
}

Bytes transferNative(DsmBinding &dsm, TW_IDENTITY &app, TW_IDENTITY &source, GlobalMemory &memory,
                     ImageEncoder &encoder, const InfoSink &onInfo)
{
    TW_HANDLE handle = nullptr;
    const TW_UINT16 rc = dsm.entry(&app, &source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
    report(onInfo, "nativexfer: rc=" + u(rc) + " handle=" + (handle ? "yes" : "null"));
    if (rc != TWRC_XFERDONE || !handle) {
        if (handle)
            memory.free(handle);
        return {};
    }
    Bytes png;
    if (void *locked = memory.lock(handle)) {
        png = dibToPng(static_cast<const std::uint8_t *>(locked), memory.size(handle), encoder, onInfo);
        memory.unlock(handle);
    }
    report(onInfo, "nativexfer: png_bytes=" + u(png.size()));
    memory.free(handle);
    return png;
}

} // namespace twain_worker
