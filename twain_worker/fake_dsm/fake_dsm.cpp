#include "fake_dsm/fake_dsm.h"

#include "fake_dsm/fake_dsm_layout.h"
#include "fake_dsm/fake_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fake_dsm {

namespace {

constexpr std::uint16_t kSuccess = 0;
constexpr std::uint16_t kFailure = 1;
constexpr std::uint16_t kCancel = 3;
constexpr std::uint16_t kEndOfList = 7;
constexpr std::uint16_t kDsEvent = 4;
constexpr std::uint16_t kNotDsEvent = 5;
constexpr std::uint16_t kXferDone = 6;

struct Current {
    enum Kind { none, one, list, fail } kind = none;
    std::uint32_t value = 0;
    std::uint32_t index = 0;
    std::vector<std::uint16_t> items;
};

struct WindowSpec {
    bool shown = false;
    int left = 0, top = 0, width = 0, height = 0;
    platform::CloseBehaviour onClose = platform::CloseBehaviour::ignore;
};

struct MemXfer {
    std::uint32_t rows = 0; // 0: as many as the buffer holds
    std::int64_t deliver = -1;
    std::uint16_t last = kXferDone;
    std::int64_t bytesWritten = -1;
    std::int64_t bytesPerRow = -1;
    int cancelAt = 0;
};

struct Dib {
    bool present = false;
    int bits = 8;
    std::int32_t width = 4;
    std::int32_t height = 4;
    std::uint32_t clrUsed = 0;
    bool colourEntry = false;
    unsigned maxValue = 255;
    std::uint32_t compression = 0;
    std::int64_t biSize = -1;
    std::int64_t size = -1;
};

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

    std::map<std::uint16_t, bool> setFails;
    std::map<std::uint16_t, Current> current;
    bool enableFails = false;
    WindowSpec window;
    std::uint16_t signal = 0x0101;
    int signalAfterMs = -1;
    int foreign = 0;
    bool infoFails = false;
    std::int32_t width = 8, length = 4;
    std::int16_t bpp = 16;
    std::uint16_t pixel = 1, planar = 0, compression = 0;
    bool setupFails = false;
    std::uint32_t minBuf = 0, maxBuf = 0, preferred = 0;
    MemXfer mem;
    bool crashInMemXfer = false;
    std::uint16_t nativeRc = kXferDone;
    bool nativeNull = false;
    Dib dib;
    std::uint16_t endCount = 0;
};

Scenario scenario;
std::size_t cursor = 0;

// The session's state between MSG_OPENDSM and MSG_CLOSEDSM.
std::map<std::uint16_t, std::pair<std::uint16_t, std::uint32_t>> setValues;
void *sourceWindow = nullptr;
std::int64_t delivered = 0;
int blocks = 0;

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

std::int64_t number(const std::string &text)
{
    return std::strtoll(text.c_str(), nullptr, 0);
}

std::map<std::string, std::string> keyValues(const std::vector<std::string> &words)
{
    std::map<std::string, std::string> out;
    for (const auto &w : words) {
        const auto eq = w.find('=');
        out[w.substr(0, eq)] = eq == std::string::npos ? std::string() : w.substr(eq + 1);
    }
    return out;
}

void parseAcquisition(const std::string &key, const std::vector<std::string> &w)
{
    const auto at = [&](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
    if (key == "set") {
        scenario.setFails[static_cast<std::uint16_t>(number(at(0)))] = at(1) == "fail";
    } else if (key == "current") {
        Current c;
        if (at(1) == "fail") {
            c.kind = Current::fail;
        } else if (at(1) == "enum") {
            c.kind = Current::list;
            c.index = static_cast<std::uint32_t>(number(at(2)));
            for (const auto &item : split(at(3), ','))
                c.items.push_back(static_cast<std::uint16_t>(number(item)));
        } else {
            c.kind = Current::one;
            c.value = static_cast<std::uint32_t>(number(at(1)));
        }
        scenario.current[static_cast<std::uint16_t>(number(at(0)))] = c;
    } else if (key == "enableds") {
        scenario.enableFails = at(0) == "fail";
    } else if (key == "window") {
        scenario.window =
            WindowSpec{true,
                       static_cast<int>(number(at(0))),
                       static_cast<int>(number(at(1))),
                       static_cast<int>(number(at(2))),
                       static_cast<int>(number(at(3))),
                       at(4) == "closerequest" ? platform::CloseBehaviour::request : platform::CloseBehaviour::ignore};
    } else if (key == "event") {
        scenario.signal = at(0) == "closereq" ? 0x0102 : at(0) == "closeok" ? 0x0103 : at(0) == "none" ? 0 : 0x0101;
        scenario.signalAfterMs = w.size() > 1 ? static_cast<int>(number(at(1))) : -1;
    } else if (key == "foreign") {
        scenario.foreign = static_cast<int>(number(at(0)));
    } else if (key == "imageinfo") {
        scenario.infoFails = at(0) == "fail";
        if (!scenario.infoFails) {
            scenario.width = static_cast<std::int32_t>(number(at(0)));
            scenario.length = static_cast<std::int32_t>(number(at(1)));
            scenario.bpp = static_cast<std::int16_t>(number(at(2)));
            scenario.pixel = static_cast<std::uint16_t>(number(at(3)));
            scenario.planar = static_cast<std::uint16_t>(number(at(4)));
            scenario.compression = static_cast<std::uint16_t>(number(at(5)));
        }
    } else if (key == "setupmem") {
        scenario.setupFails = at(0) == "fail";
        if (!scenario.setupFails) {
            scenario.minBuf = static_cast<std::uint32_t>(number(at(0)));
            scenario.maxBuf = static_cast<std::uint32_t>(number(at(1)));
            scenario.preferred = static_cast<std::uint32_t>(number(at(2)));
        }
    } else if (key == "memxfer") {
        const auto kv = keyValues(w);
        const auto get = [&](const char *k, std::int64_t fallback) {
            const auto it = kv.find(k);
            return it == kv.end() ? fallback : number(it->second);
        };
        scenario.mem.rows = static_cast<std::uint32_t>(get("rows", 0));
        scenario.mem.deliver = get("deliver", -1);
        scenario.mem.last = static_cast<std::uint16_t>(get("last", kXferDone));
        scenario.mem.bytesWritten = get("byteswritten", -1);
        scenario.mem.bytesPerRow = get("bytesperrow", -1);
        scenario.mem.cancelAt = static_cast<int>(get("cancelat", 0));
    } else if (key == "native") {
        const auto kv = keyValues(w);
        scenario.nativeNull = kv.count("null") != 0;
        if (kv.count("rc"))
            scenario.nativeRc = static_cast<std::uint16_t>(number(kv.at("rc")));
    } else if (key == "dib") {
        const auto kv = keyValues(w);
        const auto get = [&](const char *k, std::int64_t fallback) {
            const auto it = kv.find(k);
            return it == kv.end() ? fallback : number(it->second);
        };
        Dib d;
        d.present = true;
        d.bits = static_cast<int>(get("bits", 8));
        d.width = static_cast<std::int32_t>(get("width", 4));
        d.height = static_cast<std::int32_t>(get("height", 4));
        d.clrUsed = static_cast<std::uint32_t>(get("clrused", 0));
        d.colourEntry = kv.count("palette") && kv.at("palette") == "colour";
        d.maxValue = static_cast<unsigned>(get("max", 255));
        d.compression = static_cast<std::uint32_t>(get("compression", 0));
        d.biSize = get("bisize", -1);
        d.size = get("size", -1);
        scenario.dib = d;
    } else if (key == "endxfer") {
        scenario.endCount = static_cast<std::uint16_t>(number(at(0)));
    }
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
            if (value == "getfirst")
                scenario.crashInGetFirst = true;
            if (value == "memxfer")
                scenario.crashInMemXfer = true;
        } else if (key == "set" || key == "current" || key == "enableds" || key == "window" || key == "event"
                   || key == "foreign" || key == "imageinfo" || key == "setupmem" || key == "memxfer" || key == "native"
                   || key == "dib" || key == "endxfer") {
            parseAcquisition(key, split(value, ' '));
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

void put32(unsigned char *record, std::size_t offset, std::uint32_t v)
{
    std::memcpy(record + offset, &v, sizeof v);
}

std::uint16_t get16(const unsigned char *record, std::size_t offset)
{
    std::uint16_t v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

std::uint32_t get32(const unsigned char *record, std::size_t offset)
{
    std::uint32_t v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

void *getPointer(const unsigned char *record, std::size_t offset)
{
    void *v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

void putPointer(unsigned char *record, std::size_t offset, void *v)
{
    std::memcpy(record + offset, &v, sizeof v);
}

void crashHere()
{
    // an address the compiler cannot see to be null, so this is a real access violation
    *reinterpret_cast<volatile int *>(scenario.crashAddress) = 1;
}

std::uint16_t capability(std::uint16_t message, unsigned char *record)
{
    const std::uint16_t cap = get16(record, kCapCap);
    if (message == 0x0006) {
        if (scenario.setFails[cap])
            return kFailure;
        void *container = getPointer(record, kCapContainer);
        const auto *one = static_cast<const unsigned char *>(platform::lock(container));
        if (!one)
            return kFailure;
        setValues[cap] = {get16(one, kOneItemType), get32(one, kOneItem)};
        platform::unlock(container);
        return kSuccess;
    }
    if (message != 0x0002)
        return kFailure;
    Current c = scenario.current.count(cap) ? scenario.current[cap] : Current{};
    if (c.kind == Current::none && setValues.count(cap)) {
        c.kind = Current::one;
        c.value = setValues[cap].second;
    }
    if (c.kind == Current::none || c.kind == Current::fail)
        return kFailure;
    void *container = nullptr;
    if (c.kind == Current::one) {
        container = platform::alloc(kOneSize);
        auto *p = static_cast<unsigned char *>(platform::lock(container));
        put16(p, kOneItemType, setValues.count(cap) ? setValues[cap].first : 4);
        put32(p, kOneItem, c.value);
        put16(record, kCapConType, 5);
    } else {
        container = platform::alloc(kEnumItems + 2 * c.items.size());
        auto *p = static_cast<unsigned char *>(platform::lock(container));
        put16(p, kEnumItemType, 4);
        put32(p, kEnumNumItems, static_cast<std::uint32_t>(c.items.size()));
        put32(p, kEnumCurrentIndex, c.index);
        put32(p, kEnumDefaultIndex, 0);
        for (std::size_t i = 0; i < c.items.size(); ++i)
            put16(p, kEnumItems + 2 * i, c.items[i]);
        put16(record, kCapConType, 4);
    }
    platform::unlock(container);
    putPointer(record, kCapContainer, container);
    return kSuccess;
}

std::uint16_t enable()
{
    if (scenario.enableFails)
        return kFailure;
    const auto &w = scenario.window;
    sourceWindow = platform::createWindow(w.shown, w.left, w.top, w.width, w.height, w.onClose);
    for (int i = 0; i < scenario.foreign; ++i)
        platform::postForeign(sourceWindow);
    if (scenario.signal != 0) {
        if (scenario.signalAfterMs >= 0)
            platform::postSignalAfter(sourceWindow, scenario.signal, scenario.signalAfterMs);
        else
            platform::postSignal(sourceWindow, scenario.signal);
    }
    delivered = 0;
    blocks = 0;
    return kSuccess;
}

void dropWindow()
{
    if (sourceWindow)
        platform::destroyWindow(sourceWindow);
    sourceWindow = nullptr;
}

std::uint16_t processEvent(unsigned char *record)
{
    std::uint16_t signal = 0;
    if (!platform::signalOf(getPointer(record, kEventMessage), sourceWindow, signal))
        return kNotDsEvent;
    put16(record, kEventTwMessage, signal);
    return kDsEvent;
}

std::uint32_t rowBytesOf()
{
    const std::uint32_t width = scenario.width > 0 ? static_cast<std::uint32_t>(scenario.width) : 0;
    return scenario.bpp >= 9 ? width * 2 : width;
}

std::uint16_t memoryBlock(unsigned char *record)
{
    if (scenario.crashInMemXfer)
        crashHere();
    ++blocks;
    const auto &m = scenario.mem;
    if (m.cancelAt != 0 && blocks == m.cancelAt)
        return kCancel;
    const std::uint32_t rowBytes = rowBytesOf();
    const std::uint32_t length = get32(record, kMemLength);
    auto *buffer = static_cast<unsigned char *>(getPointer(record, kMemTheMem));
    std::uint32_t stride = rowBytes;
    if (m.bytesPerRow > 0 && m.bytesPerRow != 0xFFFFFFFF && m.bytesPerRow >= rowBytes)
        stride = static_cast<std::uint32_t>(m.bytesPerRow);
    const std::int64_t total = m.deliver >= 0 ? m.deliver : scenario.length;
    std::int64_t rows = m.rows ? m.rows : (stride ? length / stride : 0);
    if (rows > total - delivered)
        rows = total - delivered;
    const int depth = scenario.bpp >= 9 ? 16 : 8;
    for (std::int64_t r = 0; r < rows; ++r) {
        unsigned char *row = buffer + r * stride;
        const auto y = static_cast<unsigned>(delivered + r);
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(scenario.width); ++x) {
            const unsigned v = stripSample(x, y, depth == 16 ? (scenario.bpp > 16 ? 16 : scenario.bpp) : 8);
            if (depth == 16) {
                row[2 * x] = static_cast<unsigned char>(v & 0xFF);
                row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
            } else {
                row[x] = static_cast<unsigned char>(v);
            }
        }
    }
    delivered += rows;
    put32(record, kMemBytesPerRow, m.bytesPerRow >= 0 ? static_cast<std::uint32_t>(m.bytesPerRow) : stride);
    put32(record, kMemRows, static_cast<std::uint32_t>(rows));
    put32(record, kMemBytesWritten,
          m.bytesWritten >= 0 ? static_cast<std::uint32_t>(m.bytesWritten) : static_cast<std::uint32_t>(rows * stride));
    return delivered >= total ? m.last : kSuccess;
}

void *buildDib()
{
    const Dib &d = scenario.dib;
    const std::uint32_t colours = d.bits <= 8 ? (d.clrUsed ? d.clrUsed : (1u << d.bits)) : 0;
    const std::size_t masks = d.compression == 3 ? 12 : 0;
    const std::uint64_t width = d.width > 0 ? static_cast<std::uint64_t>(d.width) : 0;
    const std::uint64_t rows = d.height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(d.height))
                                            : static_cast<std::uint64_t>(d.height);
    const std::uint64_t stride = ((static_cast<std::uint64_t>(d.bits) * width + 31) / 32) * 4;
    const std::size_t tableBytes = d.bits <= 8 && colours <= 256 ? colours * 4 : 0;
    const std::size_t offset = 40 + masks + tableBytes;
    const std::uint64_t natural = offset + (rows <= 4096 ? stride * rows : 0);
    const std::size_t size = d.size >= 0 ? static_cast<std::size_t>(d.size) : static_cast<std::size_t>(natural);
    std::vector<unsigned char> bytes(natural > size ? natural : size, 0);
    unsigned char *p = bytes.data();
    put32(p, 0, d.biSize >= 0 ? static_cast<std::uint32_t>(d.biSize) : 40);
    put32(p, 4, static_cast<std::uint32_t>(d.width));
    put32(p, 8, static_cast<std::uint32_t>(d.height));
    put16(p, 12, 1);
    put16(p, 14, static_cast<std::uint16_t>(d.bits));
    put32(p, 16, d.compression);
    put32(p, 32, d.clrUsed);
    if (masks) {
        put32(p, 40, 0xF800);
        put32(p, 44, 0x07E0);
        put32(p, 48, 0x001F);
    }
    for (std::size_t i = 0; i < tableBytes / 4; ++i) {
        unsigned char *e = p + 40 + masks + i * 4;
        const unsigned char g = paletteGrey(static_cast<unsigned>(i));
        e[0] = e[1] = e[2] = g;
        if (d.colourEntry && i == 5)
            e[2] = static_cast<unsigned char>(g ^ 0x80);
    }
    if (natural <= bytes.size() && rows <= 4096) {
        for (std::uint64_t y = 0; y < rows; ++y) {
            // bottom-up bitmaps store the last row first
            const std::uint64_t stored = d.height < 0 ? y : rows - 1 - y;
            unsigned char *row = p + offset + stored * stride;
            for (std::uint64_t x = 0; x < width; ++x) {
                const auto ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
                if (d.bits == 8) {
                    row[x] = static_cast<unsigned char>(dibIndex(ux, uy, d.maxValue));
                } else if (d.bits == 16) {
                    put16(row, 2 * x, static_cast<std::uint16_t>(dibSample16(ux, uy)));
                } else if (d.bits == 24) {
                    dibColour(ux, uy, row + 3 * x);
                }
            }
        }
    }
    void *handle = platform::alloc(size);
    if (auto *locked = static_cast<unsigned char *>(platform::lock(handle))) {
        std::memcpy(locked, bytes.data(), size);
        platform::unlock(handle);
    }
    return handle;
}

std::uint16_t nativeTransfer(void *data)
{
    void *handle = nullptr;
    if (!scenario.nativeNull && scenario.dib.present)
        handle = buildDib();
    std::memcpy(data, &handle, sizeof handle);
    return scenario.nativeRc;
}

std::uint16_t image(std::uint16_t argumentType, std::uint16_t message, void *data)
{
    auto *record = static_cast<unsigned char *>(data);
    if (message != 0x0001)
        return kFailure;
    if (argumentType == 0x0101) {
        if (scenario.infoFails)
            return kFailure;
        put32(record, kInfoWidth, static_cast<std::uint32_t>(scenario.width));
        put32(record, kInfoLength, static_cast<std::uint32_t>(scenario.length));
        put16(record, kInfoBitsPerPixel, static_cast<std::uint16_t>(scenario.bpp));
        put16(record, kInfoPlanar, scenario.planar);
        put16(record, kInfoPixelType, scenario.pixel);
        put16(record, kInfoCompression, scenario.compression);
        return kSuccess;
    }
    if (argumentType == 0x0103)
        return memoryBlock(record);
    if (argumentType == 0x0104)
        return nativeTransfer(data);
    return kFailure;
}

std::uint16_t answer(std::uint32_t group, std::uint16_t argumentType, std::uint16_t message, void *data)
{
    auto *record = static_cast<unsigned char *>(data);
    if (group == 2)
        return image(argumentType, message, data);
    if (group != 1)
        return kFailure;
    switch (argumentType) {
    case 1: return capability(message, record);
    case 2: return message == 0x0601 ? processEvent(record) : kFailure;
    case 5:
        if (message == 0x0701) {
            put16(record, kPendingCount, scenario.endCount);
            return kSuccess;
        }
        if (message == 0x0007) {
            put16(record, kPendingCount, 0);
            return kSuccess;
        }
        return kFailure;
    case 6:
        if (message != 0x0001 || scenario.setupFails)
            return kFailure;
        put32(record, kSetupMin, scenario.minBuf);
        put32(record, kSetupMax, scenario.maxBuf);
        put32(record, kSetupPreferred, scenario.preferred);
        return kSuccess;
    case 9:
        if (message == 0x0502)
            return enable();
        if (message == 0x0501) {
            dropWindow();
            return kSuccess;
        }
        return kFailure;
    default: break;
    }
    if (argumentType == 4 && message == 0x0301)
        return scenario.openFails ? kFailure : kSuccess;
    if (argumentType == 4 && message == 0x0302)
        return scenario.closeFails ? kFailure : kSuccess;
    if (argumentType != 3)
        return kFailure;
    switch (message) {
    case 0x0004:
        if (scenario.crashInGetFirst)
            crashHere();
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
    case 0x0403: return scenario.selectCancels ? kCancel : kSuccess;
    case 0x0402: dropWindow(); return kSuccess;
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
    default: return kFailure;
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
    if (group == 1 && argumentType == 4 && message == 0x0301) {
        loadScenario();
        setValues.clear();
        delivered = 0;
        blocks = 0;
    }
    const std::uint16_t cap = group == 1 && argumentType == 1 ? get16(static_cast<unsigned char *>(data), kCapCap) : 0;
    const std::uint16_t rc = answer(group, argumentType, message, data);
    // the wait hands every message to the source: how many depends on timing, so those calls are not logged
    if (!scenario.log.empty() && !(group == 1 && argumentType == 2)) {
        if (FILE *f = std::fopen(scenario.log.c_str(), "ab")) {
            std::fprintf(f, "%u/%u/0x%04X %u", static_cast<unsigned>(group), static_cast<unsigned>(argumentType),
                         static_cast<unsigned>(message), static_cast<unsigned>(rc));
            if (group == 1 && argumentType == 1)
                std::fprintf(f, " cap=0x%04X", static_cast<unsigned>(cap));
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    return rc;
}

} // namespace fake_dsm
