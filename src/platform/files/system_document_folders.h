#pragma once

#include "core/files/document_folders.h"

#include <QStringList>

namespace orvik {

// The folders as the platform reports them (QStandardPaths; on Windows the known-folder paths behind it).
class SystemDocumentFolders final : public DocumentFolders {
public:
    std::optional<QString> downloads() const override;
    std::optional<QString> documents() const override;
};

// ShellExecuteW on Windows, the desktop's URL handler of a local-file URL elsewhere. The path is handed over
// as one argument and never parsed by a command interpreter, so "&", "^" or "%…%" in a folder name stay text.
class SystemFileOpener final : public FileOpener {
public:
    void open(const QString &path) override;
};

// For tests: fixed folders (absent where unset).
class FixedDocumentFolders final : public DocumentFolders {
public:
    std::optional<QString> downloadsFolder;
    std::optional<QString> documentsFolder;
    std::optional<QString> downloads() const override { return downloadsFolder; }
    std::optional<QString> documents() const override { return documentsFolder; }
};

// For tests: records every request; `fails` makes each request throw as a broken opener would.
class RecordingFileOpener final : public FileOpener {
public:
    QStringList opened;
    bool fails = false;
    void open(const QString &path) override;
};

} // namespace orvik
