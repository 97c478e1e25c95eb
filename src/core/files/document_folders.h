#pragma once

#include <QString>

#include <optional>

namespace orvik {

// The user's folders that exported files are written into (Windows known folders; the XDG folders here).
class DocumentFolders {
public:
    virtual ~DocumentFolders() = default;
    // Absent when the platform cannot tell.
    virtual std::optional<QString> downloads() const = 0;
    virtual std::optional<QString> documents() const = 0;
};

// Opens a file with its default program. Never fails towards its caller: a file nothing can open stays written.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void open(const QString &path) = 0;
};

} // namespace orvik
