#pragma once

// The worker's side of the line protocol: the few keys it reads from a command line, and its events built
// from fixed pieces.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twain_worker {

struct SourceEntry {
    std::string name;
    std::string version;
    std::string manufacturer;
};

std::string jsonGetString(std::string_view line, std::string_view key);
std::int64_t jsonGetInt(std::string_view line, std::string_view key, std::int64_t fallback);
std::string jsonUnescape(std::string_view raw);
std::string jsonEscape(std::string_view bytes);
// Appends one code point below U+10000 as UTF-8.
void appendUtf8(std::string &out, unsigned code);
std::string idField(std::int64_t id);

std::string readyEvent(bool dsm);
std::string pongEvent(std::int64_t id, bool dsm);
std::string sourcesEvent(std::int64_t id, const std::vector<SourceEntry> &sources);
std::string selectedEvent(std::int64_t id, bool ok, bool shown);
std::string stageEvent(std::string_view stage);
std::string infoEvent(std::string_view detail);
std::string dialogEvent(int left, int top, int width, int height);
std::string capturedEvent(std::int64_t id, std::string_view path, std::uint32_t width, std::uint32_t height,
                          int bitDepth);
std::string errorEvent(std::int64_t id, std::string_view code, std::string_view message);
std::string byeEvent();

} // namespace twain_worker
