#include "platform/files/system_document_folders.h"

#include "core/logging/app_logger.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace orvik {

namespace {

std::optional<QString> folder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    // QStandardPaths answers the home folder where the user has none of this kind
    if (QDir(path) == QDir::home() && location != QStandardPaths::HomeLocation)
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> SystemDocumentFolders::downloads() const
{
    return folder(QStandardPaths::DownloadLocation);
}

std::optional<QString> SystemDocumentFolders::documents() const
{
    return folder(QStandardPaths::DocumentsLocation);
}

void SystemFileOpener::open(const QString &path)
{
    try {
#ifdef Q_OS_WIN
        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        ShellExecuteW(nullptr, L"open", native.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
#else
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            AppLogger::info(QStringLiteral("FileOpener"), QStringLiteral("no program opened the file"));
#endif
    } catch (...) {
        // opening is a courtesy: the file stays where it was written
    }
}

void RecordingFileOpener::open(const QString &path)
{
    opened << path;
    if (fails)
        throw std::runtime_error("no program is associated with PDF files");
}

} // namespace orvik
