#pragma once

// The worker's own PNG writer for grey samples: stored deflate blocks in one zlib stream, so no compression
// library is needed and the file size follows from the image size alone.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace twain_worker {

using Bytes = std::vector<std::uint8_t>;

void putBe32(Bytes &out, std::uint32_t value);
std::uint32_t crc32(const std::uint8_t *data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t *data, std::size_t size);
void writePngChunk(Bytes &out, std::string_view type, const Bytes &data);
Bytes zlibStored(const Bytes &raw);

// Rows top row first, nothing between them; 16-bit samples low byte first. Empty when width, height or
// samples are missing.
Bytes encodeGrayPng(std::uint32_t width, std::uint32_t height, const std::uint8_t *samples, int bitDepth);
Bytes encodeGray8Png(std::uint32_t width, std::uint32_t height, const std::uint8_t *samples);
Bytes encodeGray16Png(std::uint32_t width, std::uint32_t height, const std::uint8_t *samples);

} // namespace twain_worker
