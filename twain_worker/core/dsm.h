#pragma once

// Everything the worker does with the data source manager outside an image transfer. Each operation loads
// the library anew and frees it before it returns.

#include "core/platform.h"
#include "core/protocol.h"

#include <string>
#include <string_view>
#include <vector>

namespace twain_worker {

constexpr int kMaxSources = 64;

void makeAppIdentity(TW_IDENTITY &identity);
bool isValidUtf8(std::string_view bytes);
std::string twainText(const TW_STR32 &field, TextCodec &codec);
SourceEntry sourceEntryOf(const TW_IDENTITY &identity, TextCodec &codec);

TW_UINT16 openDsm(DsmBinding &dsm, TW_IDENTITY &app, WindowHandle &parent);
TW_UINT16 closeDsm(DsmBinding &dsm, TW_IDENTITY &app, WindowHandle &parent);

bool probeDsm(DsmLoader &loader);
std::vector<SourceEntry> enumerateSources(DsmLoader &loader, TextCodec &codec, WindowHandle desktop);

enum SelectResult { selectNotShown = 0, selectShownNothingChosen = 1, selectChosen = 2 };
// parent may be none: the desktop window is used then.
int userSelectSource(DsmLoader &loader, WindowHandle parent, WindowHandle desktop);

// After openDsm succeeded: opens the named source (or the manager's default one for an empty name) into
// `source`. Returns the empty text when opened, else "source_not_found" or "open_failed"; on failure the
// manager has been closed again (the caller still frees the library).
std::string openSource(DsmBinding &dsm, TW_IDENTITY &app, WindowHandle &parent, const std::string &name,
                       TW_IDENTITY &source, TextCodec &codec);

} // namespace twain_worker
