#include "core/protocol.h"

#include <cstdio>
#include <limits>

namespace twain_worker {

namespace {

// Position just after the first colon that follows the quoted key, or npos.
std::size_t valueStart(std::string_view line, std::string_view key)
{
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted += '"';
    quoted += key;
    quoted += '"';
    const auto at = line.find(quoted);
    if (at == std::string_view::npos)
        return std::string_view::npos;
    const auto colon = line.find(':', at + quoted.size());
    if (colon == std::string_view::npos)
        return std::string_view::npos;
    return colon + 1;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char *boolText(bool b)
{
    return b ? "true" : "false";
}

} // namespace

void appendUtf8(std::string &out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string jsonGetString(std::string_view line, std::string_view key)
{
    const auto start = valueStart(line, key);
    if (start == std::string_view::npos)
        return {};
    const auto open = line.find('"', start);
    if (open == std::string_view::npos)
        return {};
    std::size_t i = open + 1;
    std::size_t end = i;
    while (end < line.size() && line[end] != '"') {
        // a backslash carries the byte after it, so an escaped quote does not end the value
        end += (line[end] == '\\' && end + 1 < line.size()) ? 2 : 1;
    }
    return jsonUnescape(line.substr(i, end - i));
}

std::string jsonUnescape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\' || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const char e = raw[++i];
        switch (e) {
        case '"': out += '"'; break;
        case '/': out += '/'; break;
        case '\\': out += '\\'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            if (raw.size() - (i + 1) < 4)
                break; // too short: the backslash and the u are dropped, what follows is copied as it comes
            unsigned code = 0;
            for (int k = 1; k <= 4; ++k) {
                // a non-hexadecimal digit counts as 0, so the escape still consumes its four bytes
                const int d = hexDigit(raw[i + k]);
                code = code * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
            }
            appendUtf8(out, code);
            i += 4;
            break;
        }
        default: out += e; break;
        }
    }
    return out;
}

std::int64_t jsonGetInt(std::string_view line, std::string_view key, std::int64_t fallback)
{
    auto i = valueStart(line, key);
    if (i == std::string_view::npos)
        return fallback;
    while (i < line.size() && line[i] == ' ')
        ++i;
    if (i >= line.size())
        return fallback;
    const bool negative = line[i] == '-';
    if (!negative && (line[i] < '0' || line[i] > '9'))
        return fallback;
    if (negative)
        ++i;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool clipped = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        if (clipped)
            continue;
        const int d = line[i] - '0';
        // accumulate towards the sign so that the most negative value is reachable
        if (negative) {
            if (value < (kMin + d) / 10) {
                value = kMin;
                clipped = true;
            } else {
                value = value * 10 - d;
            }
        } else {
            if (value > (kMax - d) / 10) {
                value = kMax;
                clipped = true;
            } else {
                value = value * 10 + d;
            }
        }
    }
    return value;
}

std::string jsonEscape(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 32) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(b));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string idField(std::int64_t id)
{
    if (id < 0)
        return {};
    return ",\"id\":" + std::to_string(id);
}

std::string readyEvent(bool dsm)
{
    return std::string("{\"event\":\"ready\",\"protocol\":1,\"arch\":\"x86\",\"dsm\":") + boolText(dsm) + "}";
}

std::string pongEvent(std::int64_t id, bool dsm)
{
    return "{\"event\":\"pong\"" + idField(id) + ",\"protocol\":1,\"arch\":\"x86\",\"dsm\":" + boolText(dsm) + "}";
}

std::string sourcesEvent(std::int64_t id, const std::vector<SourceEntry> &sources)
{
    std::string out = "{\"event\":\"sources\"" + idField(id) + ",\"sources\":[";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (i)
            out += ',';
        out += '"' + jsonEscape(sources[i].name) + '"';
    }
    out += "],\"details\":[";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (i)
            out += ',';
        out += "{\"name\":\"" + jsonEscape(sources[i].name) + "\",\"version\":\"" + jsonEscape(sources[i].version)
            + "\",\"manufacturer\":\"" + jsonEscape(sources[i].manufacturer) + "\"}";
    }
    out += "]}";
    return out;
}

std::string selectedEvent(std::int64_t id, bool ok, bool shown)
{
    return "{\"event\":\"selected\"" + idField(id) + ",\"ok\":" + boolText(ok) + ",\"shown\":" + boolText(shown) + "}";
}

std::string stageEvent(std::string_view stage)
{
    return "{\"event\":\"state\",\"state\":\"" + std::string(stage) + "\"}";
}

std::string infoEvent(std::string_view detail)
{
    return "{\"event\":\"state\",\"state\":\"info\",\"detail\":\"" + jsonEscape(detail) + "\"}";
}

std::string dialogEvent(int left, int top, int width, int height)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d,%d %dx%d", left, top, width, height);
    return "{\"event\":\"state\",\"state\":\"dialog\",\"detail\":\"" + std::string(buf) + "\"}";
}

std::string capturedEvent(std::int64_t id, std::string_view path, std::uint32_t width, std::uint32_t height, int bitDepth)
{
    return "{\"event\":\"captured\"" + idField(id) + ",\"path\":\"" + jsonEscape(path)
        + "\",\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height)
        + ",\"bitDepth\":" + std::to_string(bitDepth) + "}";
}

std::string errorEvent(std::int64_t id, std::string_view code, std::string_view message)
{
    return "{\"event\":\"error\"" + idField(id) + ",\"code\":\"" + std::string(code) + "\",\"message\":\""
        + jsonEscape(message) + "\"}";
}

std::string byeEvent()
{
    return "{\"event\":\"bye\"}";
}

} // namespace twain_worker
