#include "core/png_writer.h"

#include <array>

namespace twain_worker {

namespace {

constexpr std::size_t kMaxStoredBlock = 65535;

const std::array<std::uint32_t, 256> &crcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void putLe16(Bytes &out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

void putBe32(Bytes &out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t crc32(const std::uint8_t *data, std::size_t size, std::uint32_t crc)
{
    const auto &table = crcTable();
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t s1 = 1, s2 = 0;
    for (std::size_t i = 0; i < size; ++i) {
        s1 = (s1 + data[i]) % 65521u;
        s2 = (s2 + s1) % 65521u;
    }
    return (s2 << 16) | s1;
}

void writePngChunk(Bytes &out, std::string_view type, const Bytes &data)
{
    putBe32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, crc32(out.data() + start, out.size() - start));
}

Bytes zlibStored(const Bytes &raw)
{
    Bytes out;
    out.reserve(raw.size() + 5 * (raw.size() / kMaxStoredBlock) + 16);
    out.push_back(0x78);
    out.push_back(0x01);
    std::size_t offset = 0;
    do {
        const std::size_t length = raw.size() - offset < kMaxStoredBlock ? raw.size() - offset : kMaxStoredBlock;
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        putLe16(out, static_cast<std::uint16_t>(length));
        putLe16(out, static_cast<std::uint16_t>(~length & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    putBe32(out, adler32(raw.data(), raw.size()));
    return out;
}

Bytes encodeGrayPng(std::uint32_t width, std::uint32_t height, const std::uint8_t *samples, int bitDepth)
{
    if (width == 0 || height == 0 || !samples)
        return {};
    const std::size_t rowBytes = bitDepth == 16 ? std::size_t{2} * width : std::size_t{width};
    Bytes raw;
    raw.reserve(std::size_t{height} * (rowBytes + 1));
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t *row = samples + std::size_t{y} * rowBytes;
        raw.push_back(0);
        if (bitDepth == 16) {
            for (std::size_t i = 0; i < rowBytes; i += 2) {
                raw.push_back(row[i + 1]);
                raw.push_back(row[i]);
            }
        } else {
            raw.insert(raw.end(), row, row + rowBytes);
        }
    }

    static constexpr std::uint8_t kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes out(std::begin(kSignature), std::end(kSignature));
    Bytes header;
    putBe32(header, width);
    putBe32(header, height);
    header.push_back(static_cast<std::uint8_t>(bitDepth == 16 ? 16 : 8));
    header.push_back(0); // grey
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    writePngChunk(out, "IHDR", header);
    writePngChunk(out, "IDAT", zlibStored(raw));
    writePngChunk(out, "IEND", {});
    return out;
}

Bytes encodeGray8Png(std::uint32_t width, std::uint32_t height, const std::uint8_t *samples)
{
    return encodeGrayPng(width, height, samples, 8);
}

Bytes encodeGray16Png(std::uint32_t width, std::uint32_t height, const std::uint8_t *samples)
{
    return encodeGrayPng(width, height, samples, 16);
}

} // namespace twain_worker
