#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace orvik {

// A change to a file directly inside a watched folder.
struct FolderEvent {
    enum class Kind { create, modify, move };
    Kind kind = Kind::create;
    QString path;
    QString destination; // a move's new path
};

// One folder being watched. Callbacks are set by the owner right after the stream is made; destroying the
// stream ends every call.
class FolderEventStream {
public:
    virtual ~FolderEventStream() = default;
    std::function<void(const FolderEvent &)> onEvent;
    std::function<void(const QString &error)> onError;
    std::function<void()> onDone;
};

// The platform's watching of one folder, not recursive, for created, written and moved-in files.
class FolderEventSource {
public:
    virtual ~FolderEventSource() = default;
    // Null when the folder cannot be watched.
    virtual std::unique_ptr<FolderEventStream> watch(const QString &folder) = 0;
};

// Over QFileSystemWatcher, which says only that a folder changed and nothing for a file written in place:
// the folder is listed again on each change and compared with the last listing by size and time, and each
// file is watched too so that a rewrite of a known file is seen.
class QtFolderEventSource final : public FolderEventSource {
public:
    std::unique_ptr<FolderEventStream> watch(const QString &folder) override;
};

} // namespace orvik
