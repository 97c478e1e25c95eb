#include "data/datasources/local/document_storage.h"

#include "core/errors/app_exception.h"
#include "data/datasources/local/app_share_dir.h"
#include "data/datasources/local/file_storage.h"
#include "data/datasources/remote/safe_extension.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvik {

QString DocumentStorage::safeExtension(const QString &extension)
{
    return safeFileExtension(extension);
}

bool DocumentStorage::isSafeFolderName(const QString &name)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return safe.match(name).hasMatch();
}

std::optional<QString> DocumentStorage::sharedCopyDirPath(const QString &shareRoot, const QString &documentId)
{
    if (!isSafeFolderName(documentId))
        return std::nullopt;
    return QDir(QDir(shareRoot).filePath(QStringLiteral("documents"))).filePath(documentId);
}

QCoro::Task<QString> DocumentStorage::saveBytes(QByteArray bytes, QString extension)
{
    auto folder = appSupportFolder(QStringLiteral("documents"));
    const QString dir = co_await std::move(folder);
    co_return writeNewFile(dir, bytes, safeExtension(extension));
}

QCoro::Task<> DocumentStorage::deleteFile(QString path)
{
    deleteFileIfPresent(path);
    co_return;
}

QCoro::Task<> DocumentStorage::deleteSharedCopy(QString documentId)
{
    auto locating = AppShareDir::locate();
    const QString root = co_await std::move(locating);
    const auto dir = sharedCopyDirPath(root, documentId);
    if (!dir)
        co_return;
    const QFileInfo info(*dir);
    if (info.isSymLink()) { // a planted link: remove the link, never what it points at
        QFile::remove(*dir);
        co_return;
    }
    if (!info.isDir())
        co_return;
    if (!QDir(*dir).removeRecursively())
        throw AppException(QStringLiteral("Cannot delete the shared copy folder %1").arg(*dir));
}

QCoro::Task<QStringList> DocumentStorage::sharedCopyIds()
{
    auto locating = AppShareDir::locate();
    const QString root = co_await std::move(locating);
    QStringList ids;
    const QDir documents(QDir(root).filePath(QStringLiteral("documents")));
    if (!documents.exists())
        co_return ids;
    for (const QFileInfo &entry :
         documents.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name))
        if (!entry.isSymLink() && isSafeFolderName(entry.fileName()))
            ids.append(entry.fileName());
    co_return ids;
}

} // namespace orvik
