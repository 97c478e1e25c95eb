#include "data/local/lifecycle/disk_sync.h"

#include "core/errors/app_exception.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace orvik {

namespace {

std::function<void(const QString &)> &observer()
{
    static std::function<void(const QString &)> f;
    return f;
}

void syncPath(const QString &path, bool folder)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        throw StateError(QStringLiteral("could not open ") + path + QStringLiteral(" to sync it"));
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        throw StateError(QStringLiteral("could not sync ") + path + QStringLiteral(" to disk"));
    if (observer())
        observer()((folder ? QStringLiteral("folder ") : QStringLiteral("file ")) + path);
}

} // namespace

void syncFileToDisk(const QString &path)
{
    syncPath(path, false);
}

void syncFolderToDisk(const QString &path)
{
    syncPath(path, true);
}

void setDiskSyncObserver(std::function<void(const QString &)> f)
{
    observer() = std::move(f);
}

} // namespace orvik
