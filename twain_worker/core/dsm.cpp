#include "core/dsm.h"

#include <cstring>

namespace twain_worker {

namespace {

void setText(TW_STR32 &field, const char *text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

TW_UINT16 identityCall(DsmBinding &dsm, TW_IDENTITY &app, TW_UINT16 message, TW_IDENTITY &record)
{
    return dsm.entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, message, &record);
}

} // namespace

void makeAppIdentity(TW_IDENTITY &identity)
{
    std::memset(&identity, 0, sizeof identity);
    identity.Id = 0;
    identity.Version.MajorNum = 1;
    identity.Version.MinorNum = 0;
    identity.Version.Language = TWLG_USA;
    identity.Version.Country = TWCY_USA;
    setText(identity.Version.Info, "1.0");
    identity.ProtocolMajor = 2;
    identity.ProtocolMinor = 5;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    setText(identity.Manufacturer, "Orvik");
    setText(identity.ProductFamily, "Dental");
    setText(identity.ProductName, "orvik_app");
}

// Strict, as the platform's decoder with invalid characters rejected: no overlong forms, no surrogates,
// nothing past U+10FFFF, no cut sequence.
bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned code = 0;
        unsigned minimum = 0;
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            code = b & 0x1F;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            code = b & 0x0F;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            code = b & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(more) >= bytes.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::string twainText(const TW_STR32 &field, TextCodec &codec)
{
    std::size_t length = 0;
    while (length < sizeof field && field[length] != 0)
        ++length;
    if (length == 0)
        return {};
    const std::string_view bytes(field, length);
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return codec.ansiToUtf8(bytes);
}

SourceEntry sourceEntryOf(const TW_IDENTITY &identity, TextCodec &codec)
{
    SourceEntry entry;
    entry.name = twainText(identity.ProductName, codec);
    entry.manufacturer = twainText(identity.Manufacturer, codec);
    entry.version = std::to_string(identity.Version.MajorNum) + "." + std::to_string(identity.Version.MinorNum);
    const auto info = twainText(identity.Version.Info, codec);
    if (!info.empty())
        entry.version += " (" + info + ")";
    return entry;
}

TW_UINT16 openDsm(DsmBinding &dsm, TW_IDENTITY &app, WindowHandle &parent)
{
    return dsm.entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
}

TW_UINT16 closeDsm(DsmBinding &dsm, TW_IDENTITY &app, WindowHandle &parent)
{
    return dsm.entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
}

bool probeDsm(DsmLoader &loader)
{
    return loader.load() != nullptr;
}

std::vector<SourceEntry> enumerateSources(DsmLoader &loader, TextCodec &codec, WindowHandle desktop)
{
    std::vector<SourceEntry> entries;
    auto dsm = loader.load();
    if (!dsm)
        return entries;
    TW_IDENTITY app;
    makeAppIdentity(app);
    WindowHandle parent = desktop;
    if (openDsm(*dsm, app, parent) != TWRC_SUCCESS)
        return entries;
    TW_IDENTITY record;
    std::memset(&record, 0, sizeof record);
    if (identityCall(*dsm, app, MSG_GETFIRST, record) == TWRC_SUCCESS) {
        while (static_cast<int>(entries.size()) < kMaxSources) {
            entries.push_back(sourceEntryOf(record, codec));
            std::memset(&record, 0, sizeof record);
            if (identityCall(*dsm, app, MSG_GETNEXT, record) != TWRC_SUCCESS)
                break;
        }
    }
    closeDsm(*dsm, app, parent);
    return entries;
}

int userSelectSource(DsmLoader &loader, WindowHandle parent, WindowHandle desktop)
{
    auto dsm = loader.load();
    if (!dsm)
        return selectNotShown;
    TW_IDENTITY app;
    makeAppIdentity(app);
    WindowHandle window = parent ? parent : desktop;
    if (openDsm(*dsm, app, window) != TWRC_SUCCESS)
        return selectNotShown;
    TW_IDENTITY record;
    std::memset(&record, 0, sizeof record);
    const int result =
        identityCall(*dsm, app, MSG_USERSELECT, record) == TWRC_SUCCESS ? selectChosen : selectShownNothingChosen;
    closeDsm(*dsm, app, window);
    return result;
}

std::string openSource(DsmBinding &dsm, TW_IDENTITY &app, WindowHandle &parent, const std::string &name,
                       TW_IDENTITY &source, TextCodec &codec)
{
    std::memset(&source, 0, sizeof source);
    if (!name.empty()) {
        TW_IDENTITY record;
        std::memset(&record, 0, sizeof record);
        bool found = false;
        if (identityCall(dsm, app, MSG_GETFIRST, record) == TWRC_SUCCESS) {
            for (int examined = 1;; ++examined) {
                if (twainText(record.ProductName, codec) == name) {
                    std::memcpy(&source, &record, sizeof source);
                    found = true;
                    break;
                }
                if (examined >= kMaxSources)
                    break;
                std::memset(&record, 0, sizeof record);
                if (identityCall(dsm, app, MSG_GETNEXT, record) != TWRC_SUCCESS)
                    break;
            }
        }
        if (!found) {
            closeDsm(dsm, app, parent);
            return "source_not_found";
        }
    }
    if (identityCall(dsm, app, MSG_OPENDS, source) != TWRC_SUCCESS) {
        closeDsm(dsm, app, parent);
        return "open_failed";
    }
    return {};
}

} // namespace twain_worker
