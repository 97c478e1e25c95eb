#include "fake_dsm/fake_dsm.h"

#include "fake_dsm/fake_dsm_layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fake_dsm {

namespace {

constexpr std::uint16_t kSuccess = 0;
constexpr std::uint16_t kFailure = 1;
constexpr std::uint16_t kCancel = 3;
constexpr std::uint16_t kEndOfList = 7;

struct Source {
    std::string name;
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
    std::string info;
    std::string manufacturer;
};

struct Scenario {
    std::string log;
    bool openFails = false;
    bool closeFails = false;
    bool selectCancels = false;
    bool openDsFails = false;
    bool crashInGetFirst = false;
    std::uintptr_t crashAddress = 0;
    std::vector<Source> sources;
};

Scenario scenario;
std::size_t cursor = 0;

std::string unescape(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

void loadScenario()
{
    scenario = Scenario{};
    const char *path = std::getenv("ORVIK_FAKE_DSM_SCENARIO");
    if (!path)
        return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (key == "log") {
            scenario.log = value;
        } else if (key == "opendsm") {
            scenario.openFails = value == "fail";
        } else if (key == "closedsm") {
            scenario.closeFails = value == "fail";
        } else if (key == "userselect") {
            scenario.selectCancels = value == "cancel";
        } else if (key == "opends") {
            scenario.openDsFails = value == "fail";
        } else if (key == "crash") {
            scenario.crashInGetFirst = value == "getfirst";
        } else if (key == "generate") {
            const int n = std::atoi(value.c_str());
            for (int i = 1; i <= n; ++i)
                scenario.sources.push_back(Source{"Source " + std::to_string(i), 1, 0, "", "Fake"});
        } else if (key == "source") {
            const auto f = split(value, '|');
            Source s;
            s.name = unescape(f.size() > 0 ? f[0] : "");
            s.major = static_cast<std::uint16_t>(f.size() > 1 ? std::atoi(f[1].c_str()) : 1);
            s.minor = static_cast<std::uint16_t>(f.size() > 2 ? std::atoi(f[2].c_str()) : 0);
            s.info = unescape(f.size() > 3 ? f[3] : "");
            s.manufacturer = unescape(f.size() > 4 ? f[4] : "");
            scenario.sources.push_back(s);
        }
    }
}

void putText(unsigned char *record, std::size_t offset, const std::string &text)
{
    // as many bytes as the field holds, with no zero byte added when the text fills it
    std::memcpy(record + offset, text.data(), text.size() < kTextSize ? text.size() : kTextSize);
}

void put16(unsigned char *record, std::size_t offset, std::uint16_t v)
{
    record[offset] = static_cast<unsigned char>(v & 0xFF);
    record[offset + 1] = static_cast<unsigned char>(v >> 8);
}

void fill(void *data, const Source &s, std::size_t index)
{
    auto *record = static_cast<unsigned char *>(data);
    std::memset(record, 0, kIdentitySize);
    record[kId] = static_cast<unsigned char>(index + 1);
    put16(record, kMajorNum, s.major);
    put16(record, kMinorNum, s.minor);
    putText(record, kInfo, s.info);
    putText(record, kManufacturer, s.manufacturer);
    putText(record, kProductFamily, "Fake family");
    putText(record, kProductName, s.name);
}

std::uint16_t answer(std::uint32_t group, std::uint16_t argumentType, std::uint16_t message, void *data)
{
    if (group != 1)
        return kFailure;
    if (argumentType == 4 && message == 0x0301)
        return scenario.openFails ? kFailure : kSuccess;
    if (argumentType == 4 && message == 0x0302)
        return scenario.closeFails ? kFailure : kSuccess;
    if (argumentType != 3)
        return kFailure;
    switch (message) {
    case 0x0004:
        if (scenario.crashInGetFirst) {
            // an address the compiler cannot see to be null, so this is a real access violation
            *reinterpret_cast<volatile int *>(scenario.crashAddress) = 1;
        }
        cursor = 0;
        if (scenario.sources.empty())
            return kEndOfList;
        fill(data, scenario.sources[0], 0);
        cursor = 1;
        return kSuccess;
    case 0x0005:
        if (cursor >= scenario.sources.size())
            return kEndOfList;
        fill(data, scenario.sources[cursor], cursor);
        ++cursor;
        return kSuccess;
    case 0x0403:
        return scenario.selectCancels ? kCancel : kSuccess;
    case 0x0401: {
        if (scenario.openDsFails)
            return kFailure;
        // an empty name asks for the default source: the first one
        if (static_cast<unsigned char *>(data)[kProductName] == 0) {
            if (scenario.sources.empty())
                return kFailure;
            fill(data, scenario.sources[0], 0);
        }
        return kSuccess;
    }
    default:
        return kFailure;
    }
}

} // namespace

bool present()
{
    const char *path = std::getenv("ORVIK_FAKE_DSM_SCENARIO");
    if (!path)
        return true;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("absent", 0) == 0)
            return false;
    }
    return true;
}

std::uint16_t entry(void *, void *, std::uint32_t group, std::uint16_t argumentType, std::uint16_t message, void *data)
{
    if (group == 1 && argumentType == 4 && message == 0x0301)
        loadScenario();
    const std::uint16_t rc = answer(group, argumentType, message, data);
    if (!scenario.log.empty()) {
        if (FILE *f = std::fopen(scenario.log.c_str(), "ab")) {
            std::fprintf(f, "%u/%u/0x%04X %u\n", static_cast<unsigned>(group), static_cast<unsigned>(argumentType),
                         static_cast<unsigned>(message), static_cast<unsigned>(rc));
            std::fclose(f);
        }
    }
    return rc;
}

} // namespace fake_dsm
