#include "data/datasources/local/file_storage.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_support_dir.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace orvik {

QString writeNewFile(const QString &folder, const QByteArray &bytes, const QString &extension)
{
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString path =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + extension);
    if (QFile::exists(path))
        throw AppException(QStringLiteral("The file %1 already exists").arg(path));
    // QSaveFile flushes the file to the disk before its rename, so the bytes are there once commit returns.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return path;
}

void deleteFileIfPresent(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.remove())
        throw AppException(QStringLiteral("Cannot delete %1: %2").arg(path, file.errorString()));
}

QCoro::Task<QString> appSupportFolder(QString name)
{
    auto base = AppSupportDir::get();
    const QString root = co_await std::move(base);
    const QString folder = QDir(root).filePath(name);
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Cannot create the folder %1").arg(folder));
    co_return folder;
}

} // namespace orvik
