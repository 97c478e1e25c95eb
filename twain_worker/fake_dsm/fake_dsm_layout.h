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
