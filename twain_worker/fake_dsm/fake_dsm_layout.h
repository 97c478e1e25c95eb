#pragma once

// Byte offsets of the identity record as the manager sees it, kept apart from the worker's own records so
// that one layout mistake cannot hide in both.

#include <cstddef>

namespace fake_dsm {

constexpr std::size_t kIdentitySize = 156;
constexpr std::size_t kId = 0;
constexpr std::size_t kMajorNum = 4;
constexpr std::size_t kMinorNum = 6;
constexpr std::size_t kLanguage = 8;
constexpr std::size_t kCountry = 10;
constexpr std::size_t kInfo = 12;
constexpr std::size_t kProtocolMajor = 46;
constexpr std::size_t kProtocolMinor = 48;
constexpr std::size_t kSupportedGroups = 50;
constexpr std::size_t kManufacturer = 54;
constexpr std::size_t kProductFamily = 88;
constexpr std::size_t kProductName = 122;
constexpr std::size_t kTextSize = 34;

} // namespace fake_dsm

namespace fake_dsm {

// The other records, packed to 2 bytes; a handle or pointer takes the platform's pointer size.
constexpr std::size_t kPointer = sizeof(void *);
// TW_CAPABILITY
constexpr std::size_t kCapCap = 0;
constexpr std::size_t kCapConType = 2;
constexpr std::size_t kCapContainer = 4;
// TW_ONEVALUE
constexpr std::size_t kOneItemType = 0;
constexpr std::size_t kOneItem = 2;
constexpr std::size_t kOneSize = 6;
// TW_ENUMERATION
constexpr std::size_t kEnumItemType = 0;
constexpr std::size_t kEnumNumItems = 2;
constexpr std::size_t kEnumCurrentIndex = 6;
constexpr std::size_t kEnumDefaultIndex = 10;
constexpr std::size_t kEnumItems = 14;
// TW_EVENT
constexpr std::size_t kEventMessage = 0;
constexpr std::size_t kEventTwMessage = kPointer;
// TW_PENDINGXFERS
constexpr std::size_t kPendingCount = 0;
// TW_IMAGEINFO
constexpr std::size_t kInfoWidth = 8;
constexpr std::size_t kInfoLength = 12;
constexpr std::size_t kInfoBitsPerPixel = 34;
constexpr std::size_t kInfoPlanar = 36;
constexpr std::size_t kInfoPixelType = 38;
constexpr std::size_t kInfoCompression = 40;
// TW_SETUPMEMXFER
constexpr std::size_t kSetupMin = 0;
constexpr std::size_t kSetupMax = 4;
constexpr std::size_t kSetupPreferred = 8;
// TW_IMAGEMEMXFER
constexpr std::size_t kMemBytesPerRow = 2;
constexpr std::size_t kMemRows = 10;
constexpr std::size_t kMemBytesWritten = 22;
constexpr std::size_t kMemLength = 30;
constexpr std::size_t kMemTheMem = 34;

// The samples the fake's images hold, so that tests know what to expect.
inline unsigned stripSample(unsigned x, unsigned y, int bits)
{
    return (x * 31 + y * 17) & ((1u << bits) - 1);
}
inline unsigned dibIndex(unsigned x, unsigned y, unsigned maxValue)
{
    return (x * 5 + y * 3) % (maxValue + 1);
}
inline unsigned dibSample16(unsigned x, unsigned y)
{
    return (x * 31 + y * 17) & 0xFFFF;
}
// blue, green, red of a 24-bit pixel
inline void dibColour(unsigned x, unsigned y, unsigned char bgr[3])
{
    bgr[0] = static_cast<unsigned char>(x * 5);
    bgr[1] = static_cast<unsigned char>(y * 3);
    bgr[2] = static_cast<unsigned char>(x + y);
}
// The palette of the fake's 8-bit bitmaps: an inverted grey ramp, so that a lookup shows.
inline unsigned char paletteGrey(unsigned index)
{
    return static_cast<unsigned char>(255 - (index & 0xFF));
}

} // namespace fake_dsm
